#include "TIEQELISAXContentHandlerSAX2Handler.h"

#include "QELTie.h"
#include "QELXMLToolsModule.h"
#include "SAX2Handler.h"
#include "TieMetaClassCache.h"

#include <new>

namespace
{
QELMetaClass* MakeMetaClass()
{
    return new QELMetaClass(&IID_QELISAXContentHandler, "QELISAXContentHandler", QELISAXContentHandler::MetaObject(),
                            SAX2Handler::MetaObject(), TypeOfClass_TieAdapter);
}

TieMetaClassCache gMetaClass(&MakeMetaClass);

// The runtime's class-wide shared default; replaced at every construction.
std::atomic<QELBaseUnknown*> gShared{nullptr};

QELBaseUnknown* NoDefaultImplementation() { return nullptr; }
} // namespace

TIEQELISAXContentHandlerSAX2Handler::TIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                         QELBaseUnknown* outer,
                                                                         QELMetaClass* tieMeta,
                                                                         QELMetaClass* implementationMeta)
{
    gShared.store(Tie_Construct(this, tieMeta, &_Implementation, 1, implementation, implementationMeta->GetClassId(),
                                implementationMeta->GetTypeOfClass(), gShared.load(), &NoDefaultImplementation, outer,
                                &_Link));
}

TIEQELISAXContentHandlerSAX2Handler::~TIEQELISAXContentHandlerSAX2Handler()
{
    Tie_Destruct(this, &_Implementation, Kind(), _RefCount.load());
}

HRESULT TIEQELISAXContentHandlerSAX2Handler::QueryInterface(const IID& iid, QELBaseUnknown** object)
{
    return Tie_Query(this, _Implementation, _Link, MetaObject(), 1, iid, object);
}

std::uint32_t TIEQELISAXContentHandlerSAX2Handler::AddRef() { return Tie_AddRef(_Implementation, Kind(), &_RefCount); }

std::uint32_t TIEQELISAXContentHandlerSAX2Handler::Release()
{
    std::int32_t destroy = 0;
    const std::uint32_t count = Tie_Release(&destroy, &_Implementation, _Link, Kind(), &_RefCount);
    if (destroy != 0)
        delete this;
    return count;
}

QELMetaClass* TIEQELISAXContentHandlerSAX2Handler::GetMetaObject() const { return MetaObject(); }

QELMetaClass* TIEQELISAXContentHandlerSAX2Handler::MetaObject() { return gMetaClass.Get(); }

SAX2Handler* TIEQELISAXContentHandlerSAX2Handler::Handler() const { return static_cast<SAX2Handler*>(_Implementation); }

// An adapter exists only once its meta-class does.
ENUMTypeOfClass TIEQELISAXContentHandlerSAX2Handler::Kind() const { return MetaObject()->GetTypeOfClass(); }

HRESULT TIEQELISAXContentHandlerSAX2Handler::StartDocument() { return Handler()->StartDocument(); }

HRESULT TIEQELISAXContentHandlerSAX2Handler::EndDocument() { return Handler()->EndDocument(); }

HRESULT TIEQELISAXContentHandlerSAX2Handler::StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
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

QELBaseUnknown* CreateTIEQELISAXContentHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer)
{
    void* storage = QELBaseUnknown::operator new(sizeof(TIEQELISAXContentHandlerSAX2Handler));
    if (storage == nullptr)
        return nullptr;
    QELMetaClass* tieMeta = TIEQELISAXContentHandlerSAX2Handler::MetaObject();
    QELMetaClass* implementationMeta = SAX2Handler::MetaObject();
    if (tieMeta == nullptr || implementationMeta == nullptr)
    {
        // Without its meta-class an adapter could not answer for its kind: make none.
        QELBaseUnknown::operator delete(storage);
        return nullptr;
    }
    return ::new (storage) TIEQELISAXContentHandlerSAX2Handler(implementation, outer, tieMeta, implementationMeta);
}
