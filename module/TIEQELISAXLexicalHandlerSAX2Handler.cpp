#include "TIEQELISAXLexicalHandlerSAX2Handler.h"

#include "QELTie.h"
#include "QELXMLToolsModule.h"
#include "SAX2Handler.h"
#include "TieMetaClassCache.h"

#include <new>

namespace
{
QELMetaClass* MakeMetaClass()
{
    return new QELMetaClass(&IID_QELISAXLexicalHandler, "QELISAXLexicalHandler", QELISAXLexicalHandler::MetaObject(),
                            SAX2Handler::MetaObject(), TypeOfClass_TieAdapter);
}

TieMetaClassCache gMetaClass(&MakeMetaClass);

// The runtime's class-wide shared default; replaced at every construction.
std::atomic<QELBaseUnknown*> gShared{nullptr};

QELBaseUnknown* NoDefaultImplementation() { return nullptr; }
} // namespace

TIEQELISAXLexicalHandlerSAX2Handler::TIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation,
                                                                         QELBaseUnknown* outer,
                                                                         QELMetaClass* tieMeta,
                                                                         QELMetaClass* implementationMeta)
{
    gShared.store(Tie_Construct(this, tieMeta, &_Implementation, 1, implementation, implementationMeta->GetClassId(),
                                implementationMeta->GetTypeOfClass(), gShared.load(), &NoDefaultImplementation, outer,
                                &_Link));
}

TIEQELISAXLexicalHandlerSAX2Handler::~TIEQELISAXLexicalHandlerSAX2Handler()
{
    Tie_Destruct(this, &_Implementation, Kind(), _RefCount.load());
}

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::QueryInterface(const IID& iid, QELBaseUnknown** object)
{
    return Tie_Query(this, _Implementation, _Link, MetaObject(), 1, iid, object);
}

std::uint32_t TIEQELISAXLexicalHandlerSAX2Handler::AddRef() { return Tie_AddRef(_Implementation, Kind(), &_RefCount); }

std::uint32_t TIEQELISAXLexicalHandlerSAX2Handler::Release()
{
    std::int32_t destroy = 0;
    const std::uint32_t count = Tie_Release(&destroy, &_Implementation, _Link, Kind(), &_RefCount);
    if (destroy != 0)
        delete this;
    return count;
}

QELMetaClass* TIEQELISAXLexicalHandlerSAX2Handler::GetMetaObject() const { return MetaObject(); }

QELMetaClass* TIEQELISAXLexicalHandlerSAX2Handler::MetaObject() { return gMetaClass.Get(); }

SAX2Handler* TIEQELISAXLexicalHandlerSAX2Handler::Handler() const { return static_cast<SAX2Handler*>(_Implementation); }

// An adapter exists only once its meta-class does.
ENUMTypeOfClass TIEQELISAXLexicalHandlerSAX2Handler::Kind() const { return MetaObject()->GetTypeOfClass(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::Comment(const QELUnicodeString& text) { return Handler()->Comment(text); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndCDATA() { return Handler()->EndCDATA(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndDTD() { return Handler()->EndDTD(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::EndEntity(const QELUnicodeString& name) { return Handler()->EndEntity(name); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartCDATA() { return Handler()->StartCDATA(); }

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                     const QELUnicodeString& systemId)
{
    return Handler()->StartDTD(name, publicId, systemId);
}

HRESULT TIEQELISAXLexicalHandlerSAX2Handler::StartEntity(const QELUnicodeString& name) { return Handler()->StartEntity(name); }

QELBaseUnknown* CreateTIEQELISAXLexicalHandlerSAX2Handler(QELBaseUnknown* implementation, QELBaseUnknown* outer)
{
    void* storage = QELBaseUnknown::operator new(sizeof(TIEQELISAXLexicalHandlerSAX2Handler));
    if (storage == nullptr)
        return nullptr;
    QELMetaClass* tieMeta = TIEQELISAXLexicalHandlerSAX2Handler::MetaObject();
    QELMetaClass* implementationMeta = SAX2Handler::MetaObject();
    if (tieMeta == nullptr || implementationMeta == nullptr)
    {
        // Without its meta-class an adapter could not answer for its kind: make none.
        QELBaseUnknown::operator delete(storage);
        return nullptr;
    }
    return ::new (storage) TIEQELISAXLexicalHandlerSAX2Handler(implementation, outer, tieMeta, implementationMeta);
}
