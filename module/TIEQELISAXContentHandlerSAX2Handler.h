#pragma once

#include "SAX2HandlerTie.h"
#include "runtime/QELMetaClass.h"
#include "sax/QELISAXContentHandler.h"

#include <atomic>

// Offers QELISAXContentHandler on behalf of a SAX2Handler: every operation runs
// the handler's callback of the same name. It holds the handler while it lives.
class TIEQELISAXContentHandlerSAX2Handler
    : public SAX2HandlerTie<QELISAXContentHandler, TIEQELISAXContentHandlerSAX2Handler>
{
public:
    // Binds the adapter to implementation through the runtime; tieMeta is this class's meta-class.
    TIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer, QELMetaClass* tieMeta,
                                        QELMetaClass* implementationMeta);
    // The interface's operations, each forwarded unchanged to the handler.

    HRESULT StartDocument() override;
    HRESULT EndDocument() override;
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override;
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override;
    HRESULT Characters(const QELUnicodeString& text) override;
    HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) override;
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override;
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override;
    HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) override;
    HRESULT EndPrefixMapping(const QELUnicodeString& prefix) override;
    HRESULT SkippedEntity(const QELUnicodeString& name) override;
    HRESULT CharactersTaking(QELUnicodeString&& text) override;

    // The adapter class's meta-class, made on first use; null when it cannot be allocated.
    static QELMetaClass* MetaObject();
    // The runtime's class-wide shared default, replaced at every construction.
    static std::atomic<QELBaseUnknown*>& SharedDefault();
};
