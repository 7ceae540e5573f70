#pragma once

#include "events/WrittenPrefixes.h"

#include <atomic>
#include <utility>

// One start tag's written prefixes, shared by every record whose start tag wrote the same ones, and
// immutable once made. Records are deleted on another thread than the one that makes them, so the
// count is atomic; the last holder frees the list.
class SharedWrittenPrefixes
{
public:
    SharedWrittenPrefixes() noexcept = default;
    // Shares prefixes, which must not be empty.
    explicit SharedWrittenPrefixes(WrittenPrefixes prefixes) : _Shared(new Shared{std::move(prefixes), {1}}) {}
    SharedWrittenPrefixes(const SharedWrittenPrefixes& other) noexcept : _Shared(other._Shared) { Retain(); }
    SharedWrittenPrefixes(SharedWrittenPrefixes&& other) noexcept : _Shared(std::exchange(other._Shared, nullptr)) {}
    SharedWrittenPrefixes& operator=(SharedWrittenPrefixes other) noexcept
    {
        std::swap(_Shared, other._Shared);
        return *this;
    }
    ~SharedWrittenPrefixes() { Release(); }

    // Null when there are none.
    const WrittenPrefixes* Get() const noexcept { return _Shared != nullptr ? &_Shared->prefixes : nullptr; }

private:
    struct Shared
    {
        const WrittenPrefixes prefixes;
        std::atomic<int> refs;
    };

    void Retain() const noexcept
    {
        if (_Shared != nullptr)
            _Shared->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept
    {
        if (_Shared != nullptr && _Shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete _Shared;
    }

    Shared* _Shared = nullptr;
};
