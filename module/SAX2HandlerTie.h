#pragma once

#include "handler/SAX2Handler.h"
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELMetaClass.h"
#include "runtime/QELTie.h"

#include <atomic>
#include <cstdint>
#include <new>

// The book-keeping that both adapters of SAX2Handler share: binding to the handler
// through the runtime, reference counting, queries and creation. Adapter names the
// concrete adapter class, which supplies MetaObject(), SharedDefault() and the
// forwarding operations of Interface.
template <class Interface, class Adapter>
class SAX2HandlerTie : public Interface
{
public:
    // Its own interface is the adapter itself; every other one is the handler's.
    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return Tie_Query(this, _Implementation, _Link, Adapter::MetaObject(), 1, iid, object);
    }
    // Counts the adapter's own references.
    std::uint32_t AddRef() override { return Tie_AddRef(_Implementation, Kind(), &_RefCount); }
    // Destroys the adapter when the runtime says the last reference went.
    std::uint32_t Release() override
    {
        std::int32_t destroy = 0;
        const std::uint32_t count = Tie_Release(&destroy, &_Implementation, _Link, Kind(), &_RefCount);
        if (destroy != 0)
            delete this;
        return count;
    }
    // The adapter class's meta-class.
    QELMetaClass* GetMetaObject() const override { return Adapter::MetaObject(); }

    // A new adapter bound to implementation, or null when its storage or its meta-class
    // cannot be had (without a meta-class an adapter could not answer for its kind).
    static QELBaseUnknown* Create(QELBaseUnknown* implementation, QELBaseUnknown* outer)
    {
        void* storage = QELBaseUnknown::operator new(sizeof(Adapter));
        if (storage == nullptr)
            return nullptr;
        QELMetaClass* tieMeta = Adapter::MetaObject();
        QELMetaClass* implementationMeta = SAX2Handler::MetaObject();
        if (tieMeta == nullptr || implementationMeta == nullptr)
        {
            QELBaseUnknown::operator delete(storage);
            return nullptr;
        }
        return ::new (storage) Adapter(implementation, outer, tieMeta, implementationMeta);
    }

protected:
    // Binds the adapter to implementation through the runtime; tieMeta is the adapter class's meta-class.
    SAX2HandlerTie(QELBaseUnknown* implementation, QELBaseUnknown* outer, QELMetaClass* tieMeta,
                   QELMetaClass* implementationMeta)
    {
        std::atomic<QELBaseUnknown*>& shared = Adapter::SharedDefault();
        shared.store(Tie_Construct(this, tieMeta, &_Implementation, 1, implementation, implementationMeta->GetClassId(),
                                   implementationMeta->GetTypeOfClass(), shared.load(), &NoDefaultImplementation, outer,
                                   &_Link));
    }
    // Unbinds the adapter, releasing the handler.
    ~SAX2HandlerTie() override { Tie_Destruct(this, &_Implementation, Kind(), _RefCount.load()); }

    // The handler every operation is forwarded to.
    SAX2Handler* Handler() const { return static_cast<SAX2Handler*>(_Implementation); }

private:
    static QELBaseUnknown* NoDefaultImplementation() { return nullptr; }
    // An adapter exists only once its meta-class does.
    static ENUMTypeOfClass Kind() { return Adapter::MetaObject()->GetTypeOfClass(); }

    QELBaseUnknown* _Implementation = nullptr;
    std::atomic<std::int32_t> _RefCount{1};
    QELBaseUnknown* _Link = nullptr;
};
