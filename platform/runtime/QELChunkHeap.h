#pragma once

#include "QELPlatformExport.h"

#include <cstddef>

// Large chunks of memory for allocators that carve many small blocks out of them.
// A chunk is aligned to its size, so a block finds its chunk from its own address.
// Once a process holds more than a few chunks, new ones are backed by large pages
// where the system offers them: one page fault then maps a whole chunk instead of
// hundreds, which is much of the cost of filling memory with records.
class QEL_PLATFORM_API QELChunkHeap
{
public:
    // The size and the alignment of every chunk, in bytes.
    static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
    // The chunks a process may hold before new ones ask for large pages.
    static constexpr std::size_t kSmallPagedChunks = 4;

    // A new chunk, or null when no memory is left.
    static void* Allocate() noexcept;
    // Gives back a chunk from Allocate; null is ignored.
    static void Free(void* chunk) noexcept;
    // The start of the chunk that address lies in.
    static void* ChunkOf(const void* address) noexcept;
    // The number of chunks currently held, by every allocator of the process.
    static std::size_t Count() noexcept;
};
