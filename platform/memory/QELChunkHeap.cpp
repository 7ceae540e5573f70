#include "QELChunkHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
std::atomic<std::size_t> gChunkCount{0};

constexpr std::uintptr_t kPageBytes = 4096;
} // namespace

void* QELChunkHeap::Allocate() noexcept
{
    void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (chunk == nullptr)
        return nullptr;
    gChunkCount.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void QELChunkHeap::Free(void* chunk) noexcept
{
    if (chunk == nullptr)
        return;
    std::free(chunk);
    gChunkCount.fetch_sub(1, std::memory_order_relaxed);
}

void QELChunkHeap::PreparePages(void* begin, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (bytes == 0 || gChunkCount.load(std::memory_order_relaxed) <= kLazyChunks)
        return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin) & ~(kPageBytes - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + kPageBytes - 1) & ~(kPageBytes - 1);
    // A refusal only leaves the pages to fault in as they are written.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

std::size_t QELChunkHeap::Count() noexcept { return gChunkCount.load(std::memory_order_relaxed); }
