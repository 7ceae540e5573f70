#pragma once

#include "QELPlatformExport.h"

#include <cstddef>
#include <cstdint>

// Large chunks of memory for allocators that carve many small blocks out of them.
// A chunk is aligned to its size, so a block finds its chunk from its own address.
// Once a process holds more than a few chunks, it is filling memory fast: carvers then
// have the pages of the next stretch they carve mapped at once (PreparePages), which
// costs the system about a third less than a fault for each page as blocks are first
// written, while a stretch small enough to stay in the processor's caches keeps the
// fresh lines there until they are written. (Large pages were tried too: making them
// cost the kernel more time than the faults they saved.)
class QEL_PLATFORM_API QELChunkHeap
{
public:
    // The size and the alignment of every chunk, in bytes: small enough that a document
    // compared as it is read holds a few megabytes, large enough that chunks are rarely taken.
    static constexpr std::size_t kChunkBytes = std::size_t(512) << 10;
    // The chunks a process holds before PreparePages maps pages ahead.
    static constexpr std::size_t kLazyChunks = 16;
    // A chunk's first stretch, in bytes: its pages fault in as they are written, since a small
    // document never gets further.
    static constexpr std::size_t kFirstStretchBytes = std::size_t(64) << 10;
    // The stretch a carver prepares at a time past the first, in bytes.
    static constexpr std::size_t kPreparedBytes = std::size_t(224) << 10;
    // The freed chunks the process keeps for reuse, each holding at most its first stretch of
    // pages: kCachedChunksPerProcessor for each processor (at most 1 MB of memory each), but no
    // fewer than kCachedChunks (4 MB) and no more than kMostCachedChunks (64 MB).
    static constexpr std::size_t kCachedChunksPerProcessor = 16;
    static constexpr std::size_t kCachedChunks = 64;
    static constexpr std::size_t kMostCachedChunks = 1024;
    // Of the kept chunks, the most that keep all their pages (4 MB): the last ones freed.
    static constexpr std::size_t kWarmChunks = 8;

    // A new chunk, or null when no memory is left.
    static void* Allocate() noexcept;
    // Gives back a chunk from Allocate, kept for reuse while the cache has room; null is ignored.
    static void Free(void* chunk) noexcept;
    // Maps the pages of [begin, begin + bytes) now when the process holds more than
    // kLazyChunks chunks and begin lies past its chunk's first stretch; otherwise they fault
    // in as they are first written. A chunk that came back warm has them already. Carvers
    // call it for every stretch they carve from.
    static void PreparePages(void* begin, std::size_t bytes) noexcept;
    // The bytes from address to the end of the stretch it lies in: the stretch a carver takes next.
    static std::size_t StretchAt(const void* address) noexcept
    {
        const std::size_t offset =
            static_cast<std::size_t>(static_cast<const char*>(address) - static_cast<const char*>(ChunkOf(address)));
        return offset < kFirstStretchBytes ? kFirstStretchBytes - offset : kPreparedBytes;
    }
    // The start of the chunk that address lies in.
    static void* ChunkOf(const void* address) noexcept
    {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t(kChunkBytes - 1));
    }
    // The number of chunks currently held, by every allocator of the process.
    static std::size_t Count() noexcept;
};
