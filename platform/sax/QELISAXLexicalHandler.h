#pragma once

#include "QELBaseUnknown.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

// Identifies QELISAXLexicalHandler.
extern QEL_PLATFORM_API const IID IID_QELISAXLexicalHandler;

// Receives the lexical details of a document: comments, CDATA bounds, the DTD.
class QEL_PLATFORM_API QELISAXLexicalHandler : public QELBaseUnknown
{
public:
    // A comment's text, without "<!--" and "-->".
    virtual HRESULT Comment(const QELUnicodeString& text) = 0;
    // The end of a CDATA section.
    virtual HRESULT EndCDATA() = 0;
    // The end of the document type declaration.
    virtual HRESULT EndDTD() = 0;
    // The end of an entity's replacement text (not reported by this reader).
    virtual HRESULT EndEntity(const QELUnicodeString& name) = 0;
    // The start of a CDATA section; its content follows as Characters.
    virtual HRESULT StartCDATA() = 0;
    // The start of the document type declaration.
    virtual HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                             const QELUnicodeString& systemId) = 0;
    // The start of an entity's replacement text (not reported by this reader).
    virtual HRESULT StartEntity(const QELUnicodeString& name) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXLexicalHandler, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXLexicalHandler; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXLexicalHandler"; }
};

// A counted handle on a lexical handler.
using QELISAXLexicalHandler_var = QELVar<QELISAXLexicalHandler>;
