#pragma once

#include "QELPlatformExport.h"

#include <cstddef>
#include <cstdint>

// Large chunks of memory for allocators that carve many small blocks out of them.
// A chunk is aligned to its size, so a block finds its chunk from its own address.
//
// Freed chunks wait in a process-wide cache, up to kCachedChunksPerProcessor for each
// processor, and the next Allocate takes one from there: a process that compares many
// small documents, one after another or on many threads, reuses warm chunks instead of
// mapping fresh memory and giving it back for every document. The cache keeps at most
// that many chunks of address space (32 MB per processor); of it, only the pages that
// were written stay resident.
//
// A carver that has filled a stretch of kPreparedBytes (the recorder of a large document)
// is filling memory fast: it then has the pages of each next stretch it carves mapped at
// once (PreparePages), which costs the system about a third less than a fault for each
// page as blocks are first written, while a stretch small enough to stay in the
// processor's caches keeps the fresh lines there until they are written. The first
// stretch of every carver faults in page by page, so that a small document costs no
// system call. (Large pages were tried too: making them cost the kernel more time than
// the faults they saved.)
class QEL_PLATFORM_API QELChunkHeap
{
public:
    // The size and the alignment of every chunk, in bytes.
    static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
    // The stretch a carver prepares at a time, in bytes.
    static constexpr std::size_t kPreparedBytes = std::size_t(256) << 10;
    // The freed chunks kept for reuse, per processor.
    static constexpr std::size_t kCachedChunksPerProcessor = 16;

    // A new chunk, or null when no memory is left.
    static void* Allocate() noexcept;
    // Gives back a chunk from Allocate; null is ignored.
    static void Free(void* chunk) noexcept;
    // Maps the pages of [begin, begin + bytes) now, for a carver filling memory fast.
    static void PreparePages(void* begin, std::size_t bytes) noexcept;
    // The start of the chunk that address lies in.
    static void* ChunkOf(const void* address) noexcept
    {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t(kChunkBytes - 1));
    }
    // The number of chunks currently held, by every allocator of the process (the cache aside).
    static std::size_t Count() noexcept;
    // The number of freed chunks waiting in the cache.
    static std::size_t CachedCount() noexcept;
};
