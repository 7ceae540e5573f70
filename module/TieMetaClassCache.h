#pragma once

#include "runtime/QELMetaClass.h"

#include <atomic>
#include <mutex>

// An adapter class's meta-class, made once on first use. A failed allocation
// leaves it unmade, so a later use tries again; concurrent first uses make one.
// The meta-class goes with the cache, when the library is unloaded or the process
// ends: no adapter of the library is used after that.
class TieMetaClassCache
{
public:
    // Makes the meta-class, or returns null when it cannot be allocated.
    using Factory = QELMetaClass* (*)();

    // Constant-initialised, so usable from any load-time initialiser.
    explicit constexpr TieMetaClassCache(Factory make) noexcept : _Make(make) {}

    ~TieMetaClassCache() { delete _Meta.exchange(nullptr, std::memory_order_acq_rel); }

    TieMetaClassCache(const TieMetaClassCache&) = delete;
    TieMetaClassCache& operator=(const TieMetaClassCache&) = delete;

    // The meta-class, made now if it does not exist yet; null when that fails.
    QELMetaClass* Get()
    {
        QELMetaClass* meta = _Meta.load(std::memory_order_acquire);
        if (meta != nullptr)
            return meta;
        std::lock_guard<std::mutex> guard(_Lock);
        meta = _Meta.load(std::memory_order_relaxed);
        if (meta == nullptr)
        {
            meta = _Make();
            _Meta.store(meta, std::memory_order_release);
        }
        return meta;
    }

private:
    Factory _Make;
    std::atomic<QELMetaClass*> _Meta{nullptr};
    std::mutex _Lock;
};
