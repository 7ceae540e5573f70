/*
 * Lets a SAX2Handler be called through QELISAXLexicalHandler, for comments, CDATA sections, the
 * DTD and entities. Creation and reference counting come from the shared base; this file supplies
 * the meta-class, the shared default and the forwarding calls, whose results go back to the caller
 * unchanged.
 */
#include "TIEQELISAXLexicalHandlerSAX2Handler.h"

#include "QELXMLToolsModule.h"
#include "TieMetaClassCache.h"
#include "handler/SAX2Handler.h"

namespace
{
QELMetaClass* MakeMetaClass()
{
    // The id and name are the interface's, not the adapter's own; TypeOfClass_TieAdapter gives the
    // kind.
    return new QELMetaClass(&IID_QELISAXLexicalHandler, "QELISAXLexicalHandler", QELISAXLexicalHandler::MetaObject(),
                            SAX2Handler::MetaObject(), TypeOfClass_TieAdapter);
}

TieMetaClassCache gMetaClass(&MakeMetaClass);

} // namespace

TIEQELISAXLexicalHandlerSAX2Handler::TIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                         QELBaseUnknown* outer, QELMetaClass* tieMeta,
                                                                         QELMetaClass* implementationMeta)
    : SAX2HandlerTie(implementation, outer, tieMeta, implementationMeta)
{
}

QELMetaClass* TIEQELISAXLexicalHandlerSAX2Handler::MetaObject() { return gMetaClass.Get(); }

std::atomic<QELBaseUnknown*>& TIEQELISAXLexicalHandlerSAX2Handler::SharedDefault()
{
    // A local static is set up on the first call, so it is ready whenever the first adapter is
    // built; it stays null until then.
    static std::atomic<QELBaseUnknown*> shared{nullptr};
    return shared;
}

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::Comment(const QELUnicodeString& text) { return Handler()->Comment(text); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndCDATA() { return Handler()->EndCDATA(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndDTD() { return Handler()->EndDTD(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndEntity(const QELUnicodeString& name)
{
    return Handler()->EndEntity(name);
}

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartCDATA() { return Handler()->StartCDATA(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                                                      const QELUnicodeString& systemId)
{
    return Handler()->StartDTD(name, publicId, systemId);
}

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartEntity(const QELUnicodeString& name)
{
    return Handler()->StartEntity(name);
}

// Gives null when Create cannot get storage or either meta-class, so callers must check.
QELBaseUnknown* CreateTIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer)
{
    return TIEQELISAXLexicalHandlerSAX2Handler::Create(implementation, outer);
}
