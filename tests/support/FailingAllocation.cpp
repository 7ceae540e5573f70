#include "support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// The allocation to fail, counted from when it was armed; 0 when none is to fail.
std::atomic<long> gFailAt{0};
std::atomic<long> gCounted{0};
std::atomic<bool> gFailed{false};

} // namespace

void ArmAllocationFailure(long failAt)
{
    gFailed = false;
    gCounted = 0;
    gFailAt = failAt;
}

bool DisarmAllocationFailure()
{
    gFailAt = 0;
    return gFailed.load();
}

void* FailingAllocate(std::size_t size) noexcept
{
    const long failAt = gFailAt.load(std::memory_order_relaxed);
    if (failAt != 0 && gCounted.fetch_add(1, std::memory_order_relaxed) + 1 == failAt)
    {
        gFailed = true;
        return nullptr;
    }
    return std::malloc(size > 0 ? size : 1);
}

void FailingFree(void* storage) noexcept { std::free(storage); }

// The replacements pair malloc with free; the compiler cannot tell that they replace the
// global operators, and takes free after new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    if (void* storage = FailingAllocate(size))
        return storage;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return FailingAllocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return FailingAllocate(size); }

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete[](void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t) noexcept { std::free(storage); }

void operator delete[](void* storage, std::size_t) noexcept { std::free(storage); }
