/*
 * Carries SAX content events from a caller that knows only the interface to the SAX2Handler behind
 * it, handing back the handler's own result code. An adapter is made through the C function at the
 * end, which leads to the base template's Create; that fetches both meta-classes before it runs
 * the constructor here. Binding, reference counting and queries stay in the base, which calls back
 * for this class's meta-class and shared default.
 */
#include "TIEQELISAXContentHandlerSAX2Handler.h"

#include "QELXMLToolsModule.h"
#include "TieMetaClassCache.h"
#include "handler/SAX2Handler.h"

#include <utility>

namespace
{
// Runs while the cache holds its lock, which is not recursive, so nothing called from here may ask
// for this adapter's own meta-class.
QELMetaClass* MakeMetaClass()
{
    return new QELMetaClass(&IID_QELISAXContentHandler, "QELISAXContentHandler", QELISAXContentHandler::MetaObject(),
                            SAX2Handler::MetaObject(), TypeOfClass_TieAdapter);
}

TieMetaClassCache gMetaClass(&MakeMetaClass);

} // namespace

// The base constructor reads implementationMeta without a null check; Create has tested it by
// then.
TIEQELISAXContentHandlerSAX2Handler::TIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                         QELBaseUnknown* outer, QELMetaClass* tieMeta,
                                                                         QELMetaClass* implementationMeta)
    : SAX2HandlerTie(implementation, outer, tieMeta, implementationMeta)
{
}

QELMetaClass* TIEQELISAXContentHandlerSAX2Handler::MetaObject() { return gMetaClass.Get(); }

std::atomic<QELBaseUnknown*>& TIEQELISAXContentHandlerSAX2Handler::SharedDefault()
{
    // Starts null, so the first construction passes a null default to Tie_Construct; what that
    // call returns is stored here for the next one.
    static std::atomic<QELBaseUnknown*> shared{nullptr};
    return shared;
}

// Handler() is an unchecked cast, so this and the other forwards rely on the adapter being bound
// to a SAX2Handler.
HRESULT TIEQELISAXContentHandlerSAX2Handler::StartDocument() { return Handler()->StartDocument(); }

HRESULT TIEQELISAXContentHandlerSAX2Handler::EndDocument() { return Handler()->EndDocument(); }

HRESULT TIEQELISAXContentHandlerSAX2Handler::StartElement(const QELUnicodeString& uri,
                                                          const QELUnicodeString& localName,
                                                          const QELUnicodeString& qName,
                                                          const QELISAXAttributes_var& attributes)
{
    return Handler()->StartElement(uri, localName, qName, attributes);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                                        const QELUnicodeString& qName)
{
    return Handler()->EndElement(uri, localName, qName);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::Characters(const QELUnicodeString& text)
{
    return Handler()->Characters(text);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::CharactersTaking(QELUnicodeString&& text)
{
    // A named rvalue reference is an lvalue, so without the move this would not bind to the
    // handler's parameter.
    return Handler()->CharactersTaking(std::move(text));
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::IgnorableWhiteSpace(const QELUnicodeString& text)
{
    return Handler()->IgnorableWhiteSpace(text);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::ProcessingInstruction(const QELUnicodeString& target,
                                                                   const QELUnicodeString& data)
{
    return Handler()->ProcessingInstruction(target, data);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::SetDocumentLocator(const QELISAXLocator_var& locator)
{
    return Handler()->SetDocumentLocator(locator);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::StartPrefixMapping(const QELUnicodeString& prefix,
                                                                const QELUnicodeString& uri)
{
    return Handler()->StartPrefixMapping(prefix, uri);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::EndPrefixMapping(const QELUnicodeString& prefix)
{
    return Handler()->EndPrefixMapping(prefix);
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::SkippedEntity(const QELUnicodeString& name)
{
    return Handler()->SkippedEntity(name);
}

// The new adapter's count starts at one, and that reference belongs to the caller.
QELBaseUnknown* CreateTIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer)
{
    return TIEQELISAXContentHandlerSAX2Handler::Create(implementation, outer);
}
