#include "QELChunkHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
std::atomic<std::size_t> gChunkCount{0};

constexpr std::uintptr_t kPageBytes = 4096;
// However many processors the machine claims.
constexpr std::size_t kMostCachedChunks = 1024;

// Freed chunks, last in first out so that the warmest is reused first.
class ChunkCache
{
public:
    ChunkCache() noexcept
    {
        const std::size_t processors = std::thread::hardware_concurrency();
        const std::size_t wanted = QELChunkHeap::kCachedChunksPerProcessor * (processors > 0 ? processors : 1);
        _Chunks.reset(new (std::nothrow) void*[wanted < kMostCachedChunks ? wanted : kMostCachedChunks]);
        _Capacity = _Chunks != nullptr ? (wanted < kMostCachedChunks ? wanted : kMostCachedChunks) : 0;
    }

    void* Take() noexcept
    {
        const std::lock_guard<std::mutex> lock(_Mutex);
        return _Size > 0 ? _Chunks[--_Size] : nullptr;
    }

    // False when the cache is full.
    bool Keep(void* chunk) noexcept
    {
        const std::lock_guard<std::mutex> lock(_Mutex);
        if (_Size == _Capacity)
            return false;
        _Chunks[_Size++] = chunk;
        return true;
    }

    std::size_t Size() noexcept
    {
        const std::lock_guard<std::mutex> lock(_Mutex);
        return _Size;
    }

private:
    std::mutex _Mutex;
    std::unique_ptr<void*[]> _Chunks;
    std::size_t _Capacity = 0;
    std::size_t _Size = 0;
};

// Never destroyed: chunks may be freed while the process ends, by threads that outlive static
// destruction; the cached chunks stay reachable from here until the process is gone.
// Null when even the cache could not be made.
ChunkCache* Cache() noexcept
{
    static ChunkCache* const cache = new (std::nothrow) ChunkCache;
    return cache;
}
} // namespace

void* QELChunkHeap::Allocate() noexcept
{
    ChunkCache* const cache = Cache();
    void* chunk = cache != nullptr ? cache->Take() : nullptr;
    if (chunk == nullptr)
        chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (chunk == nullptr)
        return nullptr;
    gChunkCount.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void QELChunkHeap::Free(void* chunk) noexcept
{
    if (chunk == nullptr)
        return;
    gChunkCount.fetch_sub(1, std::memory_order_relaxed);
    ChunkCache* const cache = Cache();
    if (cache == nullptr || !cache->Keep(chunk))
        std::free(chunk);
}

void QELChunkHeap::PreparePages(void* begin, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (bytes == 0)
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

std::size_t QELChunkHeap::CachedCount() noexcept
{
    ChunkCache* const cache = Cache();
    return cache != nullptr ? cache->Size() : 0;
}
