/*
 * Gives adapters their own reference count, separate from that of the implementation they serve.
 * Tie_Construct takes one reference on the implementation and Tie_Destruct returns it, while
 * Tie_AddRef and Tie_Release touch just the adapter's counter. Nothing here deletes an adapter:
 * Tie_Release reports the last release through a flag, and acting on it is left to the caller.
 */
#include "runtime/QELTie.h"

QELBaseUnknown* Tie_Construct(QELBaseUnknown* /*tie*/, QELMetaClass* /*tieMeta*/, QELBaseUnknown** implementationSlot,
                              int /*mode*/, QELBaseUnknown* implementation, const CLSID& /*implementationClassId*/,
                              ENUMTypeOfClass /*implementationKind*/, QELBaseUnknown* shared,
                              QELCreateDefaultImplementation createDefault, QELBaseUnknown* outer,
                              QELBaseUnknown** linkSlot)
{
    if (implementation == nullptr)
    {
        // An adapter given its own implementation never gets here, so it creates no default and
        // shared is returned unchanged.
        if (shared == nullptr && createDefault != nullptr)
            shared = createDefault();
        implementation = shared;
    }
    if (implementationSlot != nullptr)
    {
        // Every adapter holds its implementation; Tie_Destruct gives the reference back.
        *implementationSlot = implementation;
        // Null remains possible when there is neither a shared default nor a createDefault;
        // Tie_Destruct and Tie_Query both accept an empty binding.
        if (implementation != nullptr)
            implementation->AddRef();
    }
    if (linkSlot != nullptr)
        *linkSlot = outer;
    return shared;
}

std::uint32_t Tie_AddRef(QELBaseUnknown* /*implementation*/, ENUMTypeOfClass /*tieKind*/,
                         std::atomic<std::int32_t>* refCount)
{
    // fetch_add yields the count before the addition, hence the + 1. Relaxed order is enough, as
    // taking a further reference publishes no data.
    return static_cast<std::uint32_t>(refCount->fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t Tie_Release(std::int32_t* destroy, QELBaseUnknown** /*implementationSlot*/, QELBaseUnknown* /*link*/,
                          ENUMTypeOfClass /*tieKind*/, std::atomic<std::int32_t>* refCount)
{
    // Release order publishes this thread's writes to whichever thread drops the last reference,
    // and acquire makes that thread see them before it destroys the adapter.
    std::int32_t remaining = refCount->fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The flag is left untouched at other counts, so the caller must set it to 0 beforehand.
    if (remaining == 0 && destroy != nullptr)
        *destroy = 1;
    return static_cast<std::uint32_t>(remaining);
}

void Tie_Destruct(QELBaseUnknown* /*tie*/, QELBaseUnknown** implementationSlot, ENUMTypeOfClass /*tieKind*/,
                  std::int32_t /*refCount*/)
{
    if (implementationSlot == nullptr || *implementationSlot == nullptr)
        return;
    // The slot is emptied before Release, so code run by the release finds no stale pointer there
    // and a repeated Tie_Destruct returns early.
    QELBaseUnknown* implementation = *implementationSlot;
    *implementationSlot = nullptr;
    implementation->Release();
}

HRESULT Tie_Query(QELBaseUnknown* tie, QELBaseUnknown* implementation, QELBaseUnknown* /*link*/, QELMetaClass* tieMeta,
                  int /*mode*/, const IID& iid, QELBaseUnknown** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    const IID* own = tieMeta != nullptr ? tieMeta->GetInterfaceId() : nullptr;
    if (own != nullptr && iid == *own)
    {
        tie->AddRef();
        *object = tie;
        return S_OK;
    }
    if (implementation == nullptr)
        return E_NOINTERFACE;
    return implementation->QueryInterface(iid, object);
}
