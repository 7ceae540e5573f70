#include "memory/QELChunkHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
std::atomic<std::size_t> gChunkCount{0};

constexpr std::uintptr_t kPageBytes = 4096;

// Freed chunks kept for the next allocations: every small document takes a few chunks, and
// getting them from the system and giving them back cost it more than its whole parse. The last
// few freed keep all their pages (warm): a document compared as it is read frees a chunk and
// takes one back all the time, and giving the pages back only to fault them in again cost it a
// tenth of its time.
class ChunkCache
{
public:
    // Room for every processor's comparisons: each keeps a few documents' chunks in hand.
    ChunkCache() noexcept
    {
        const std::size_t processors = std::thread::hardware_concurrency();
        const std::size_t wanted = QELChunkHeap::kCachedChunksPerProcessor * (processors > 0 ? processors : 1);
        _Capacity = wanted < QELChunkHeap::kCachedChunks       ? QELChunkHeap::kCachedChunks
                    : wanted > QELChunkHeap::kMostCachedChunks ? QELChunkHeap::kMostCachedChunks
                                                               : wanted;
    }

    // A kept chunk, the last one kept first, or null.
    void* Take() noexcept
    {
        std::lock_guard<std::mutex> guard(_Lock);
        if (_Count == 0)
            return nullptr;
        const Entry entry = _Chunks[--_Count];
        _WarmCount -= entry.warm ? 1 : 0;
        return entry.chunk;
    }
    // Keeps chunk with its pages while fewer than kWarmChunks are kept so; false otherwise.
    bool KeepWarm(void* chunk) noexcept
    {
        std::lock_guard<std::mutex> guard(_Lock);
        if (_Count == _Capacity || _WarmCount == QELChunkHeap::kWarmChunks)
            return false;
        _Chunks[_Count++] = Entry{chunk, true};
        ++_WarmCount;
        return true;
    }
    // Keeps chunk unless the cache is full; false then.
    bool Keep(void* chunk) noexcept
    {
        std::lock_guard<std::mutex> guard(_Lock);
        if (_Count == _Capacity)
            return false;
        _Chunks[_Count++] = Entry{chunk, false};
        return true;
    }

private:
    struct Entry
    {
        void* chunk;
        bool warm;
    };
    std::mutex _Lock;
    Entry _Chunks[QELChunkHeap::kMostCachedChunks] = {};
    std::size_t _Capacity = 0;
    std::size_t _Count = 0;
    std::size_t _WarmCount = 0;
};

ChunkCache& Cache() noexcept
{
    // Never destroyed: chunks may be freed while the process ends.
    static ChunkCache* cache = new ChunkCache;
    return *cache;
}

// A mark per chunk, one bit per chunk address (two chunks may share a bit: what a mark spares or
// costs then happens to the other one without need, never wrongly).
class ChunkMarks
{
public:
    void Mark(const void* chunk) noexcept
    {
        const Slot slot = SlotOf(chunk);
        if ((_Bits[slot.word].load(std::memory_order_relaxed) & slot.bit) == 0)
            _Bits[slot.word].fetch_or(slot.bit, std::memory_order_relaxed);
    }
    // True when chunk is marked.
    bool Has(const void* chunk) const noexcept
    {
        const Slot slot = SlotOf(chunk);
        return (_Bits[slot.word].load(std::memory_order_relaxed) & slot.bit) != 0;
    }
    // True when chunk was marked; clears its mark.
    bool Take(const void* chunk) noexcept
    {
        const Slot slot = SlotOf(chunk);
        return (_Bits[slot.word].fetch_and(~slot.bit, std::memory_order_relaxed) & slot.bit) != 0;
    }

private:
    static constexpr std::size_t kWords = 1024;
    struct Slot
    {
        std::size_t word;
        std::uint64_t bit;
    };
    static Slot SlotOf(const void* chunk) noexcept
    {
        const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(chunk) / QELChunkHeap::kChunkBytes;
        return {(index / 64) % kWords, std::uint64_t(1) << (index % 64)};
    }
    std::atomic<std::uint64_t> _Bits[kWords] = {};
};

// Which chunks have had pages prepared past their first stretch.
ChunkMarks gDeepChunks;
// Which chunks were kept warm: their pages are in place, and preparing them again would only cost.
ChunkMarks gWarmChunks;

// Gives the pages past a chunk's first stretch back to the system when some were prepared, so
// that a kept chunk holds at most that stretch.
void ReleaseDeepPages(void* chunk) noexcept
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (gDeepChunks.Take(chunk))
        madvise(static_cast<char*>(chunk) + QELChunkHeap::kFirstStretchBytes,
                QELChunkHeap::kChunkBytes - QELChunkHeap::kFirstStretchBytes, MADV_DONTNEED);
#else
    (void)chunk;
#endif
}
} // namespace

void* QELChunkHeap::Allocate() noexcept
{
    void* chunk = Cache().Take();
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
    if (Cache().KeepWarm(chunk))
    {
        gWarmChunks.Mark(chunk);
        return;
    }
    gWarmChunks.Take(chunk);
    ReleaseDeepPages(chunk);
    if (!Cache().Keep(chunk))
        std::free(chunk);
}

void QELChunkHeap::PreparePages(void* begin, std::size_t bytes) noexcept
{
    // A chunk's first stretch faults in as it is written: a small document never gets further,
    // and mapping it ahead would cost it far more than the faults.
    if (bytes == 0 || static_cast<char*>(begin) - static_cast<char*>(ChunkOf(begin)) <
                          static_cast<std::ptrdiff_t>(kFirstStretchBytes))
        return;
    gDeepChunks.Mark(ChunkOf(begin));
    if (gWarmChunks.Has(ChunkOf(begin)))
        return;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (gChunkCount.load(std::memory_order_relaxed) <= kLazyChunks)
        return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin) & ~(kPageBytes - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + kPageBytes - 1) & ~(kPageBytes - 1);
    // A refusal only leaves the pages to fault in as they are written.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

std::size_t QELChunkHeap::Count() noexcept { return gChunkCount.load(std::memory_order_relaxed); }
