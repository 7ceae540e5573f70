#pragma once

#include "QELBaseUnknown.h"
#include "QELISAXAttributes.h"
#include "QELISAXLocator.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

// Identifies QELISAXContentHandler.
extern QEL_PLATFORM_API const IID IID_QELISAXContentHandler;

// Receives the content of a document, in document order. A negative status
// from any callback stops the parse, and Parse returns that status.
class QEL_PLATFORM_API QELISAXContentHandler : public QELBaseUnknown
{
public:
    // The document begins (after SetDocumentLocator).
    virtual HRESULT StartDocument() = 0;
    // The document ended well-formed.
    virtual HRESULT EndDocument() = 0;
    // A start tag, with its attributes (namespace declarations among them when asked for).
    virtual HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                 const QELUnicodeString& qName, const QELISAXAttributes_var& attributes) = 0;
    // An end tag (also after an empty-element tag).
    virtual HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                               const QELUnicodeString& qName) = 0;
    // A maximal run of character data between two other events.
    virtual HRESULT Characters(const QELUnicodeString& text) = 0;
    // White space that a validating reader would call ignorable (never sent by this reader).
    virtual HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) = 0;
    // A processing instruction; data is empty when there is none.
    virtual HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) = 0;
    // The locator that tells the position during every later callback.
    virtual HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) = 0;
    // A namespace prefix comes into scope (empty prefix: the default namespace).
    virtual HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) = 0;
    // A namespace prefix goes out of scope.
    virtual HRESULT EndPrefixMapping(const QELUnicodeString& prefix) = 0;
    // An entity reference that the reader did not expand (external entities are never loaded).
    virtual HRESULT SkippedEntity(const QELUnicodeString& name) = 0;
    // Characters for a run the caller no longer needs: a handler may keep it without taking a
    // reference of its own. By default it is handed on as Characters.
    virtual HRESULT CharactersTaking(QELUnicodeString&& text) { return Characters(text); }

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXContentHandler, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXContentHandler; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXContentHandler"; }
};

// A counted handle on a content handler.
using QELISAXContentHandler_var = QELVar<QELISAXContentHandler>;
