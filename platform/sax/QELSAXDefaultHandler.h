#pragma once

#include "QELISAXAttributes.h"
#include "QELISAXErrorHandler.h"
#include "QELISAXInputSource.h"
#include "QELISAXLocator.h"
#include "QELSAXParseException.h"
#include "QELUnicodeString.h"

// A handler component whose callbacks all succeed and do nothing. Derived
// handlers override what they need; a query for QELISAXErrorHandler is answered
// by the handler itself.
class QEL_PLATFORM_API QELSAXDefaultHandler : public QELISAXErrorHandler
{
public:
    // A handler with one reference.
    QELSAXDefaultHandler() noexcept;
    ~QELSAXDefaultHandler() override;

    // Content callbacks, in the order of QELISAXContentHandler; each returns S_OK.
    virtual HRESULT StartDocument();
    virtual HRESULT EndDocument();
    virtual HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                 const QELUnicodeString& qName, const QELISAXAttributes_var& attributes);
    virtual HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                               const QELUnicodeString& qName);
    virtual HRESULT Characters(const QELUnicodeString& text);
    virtual HRESULT IgnorableWhiteSpace(const QELUnicodeString& text);
    virtual HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data);
    virtual HRESULT SetDocumentLocator(const QELISAXLocator_var& locator);
    virtual HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri);
    virtual HRESULT EndPrefixMapping(const QELUnicodeString& prefix);
    virtual HRESULT SkippedEntity(const QELUnicodeString& name);
    // DTD callbacks; each returns S_OK.
    virtual HRESULT NotationDecl(const QELUnicodeString& name, const QELUnicodeString& publicId,
                                 const QELUnicodeString& systemId);
    virtual HRESULT UnparsedEntityDecl(const QELUnicodeString& name, const QELUnicodeString& publicId,
                                       const QELUnicodeString& systemId, const QELUnicodeString& notationName);
    // Leaves source null, so no external entity is ever loaded; returns S_OK.
    virtual HRESULT ResolveEntity(const QELUnicodeString& publicId, const QELUnicodeString& systemId,
                                  QELISAXInputSource_var& source);
    // Error callbacks: they print nothing and return S_OK; a fatal error still ends the parse.
    HRESULT Error(const QELSAXParseException& exception) override;
    HRESULT FatalError(const QELSAXParseException& exception) override;
    HRESULT Warning(const QELSAXParseException& exception) override;

    QELMetaClass* GetMetaObject() const override;
    // The meta-class of QELSAXDefaultHandler.
    static QELMetaClass* MetaObject();
};
