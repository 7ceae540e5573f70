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

// Maps every page of the chunk now; a refusal only leaves the pages to fault in later.
void MapPagesNow(void* chunk) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(chunk, QELChunkHeap::kChunkBytes, MADV_POPULATE_WRITE);
#else
    (void)chunk;
#endif
}
} // namespace

void* QELChunkHeap::Allocate() noexcept
{
    void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (chunk == nullptr)
        return nullptr;
    if (gChunkCount.fetch_add(1, std::memory_order_relaxed) >= kLazyChunks)
        MapPagesNow(chunk);
    return chunk;
}

void QELChunkHeap::Free(void* chunk) noexcept
{
    if (chunk == nullptr)
        return;
    std::free(chunk);
    gChunkCount.fetch_sub(1, std::memory_order_relaxed);
}

void* QELChunkHeap::ChunkOf(const void* address) noexcept
{
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(address);
    return reinterpret_cast<void*>(bits & ~std::uintptr_t(kChunkBytes - 1));
}

std::size_t QELChunkHeap::Count() noexcept { return gChunkCount.load(std::memory_order_relaxed); }
