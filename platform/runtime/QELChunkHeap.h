#pragma once

#include "QELPlatformExport.h"

#include <cstddef>

// Large chunks of memory for allocators that carve many small blocks out of them.
// A chunk is aligned to its size, so a block finds its chunk from its own address.
// (Large pages were tried behind the chunks: on this kind of machine the kernel spent
// more time making them than it saved in page faults.)
class QEL_PLATFORM_API QELChunkHeap
{
public:
    // The size and the alignment of every chunk, in bytes.
    static constexpr std::size_t kChunkBytes = std::size_t(2) << 20;

    // A new chunk, or null when no memory is left.
    static void* Allocate() noexcept;
    // Gives back a chunk from Allocate; null is ignored.
    static void Free(void* chunk) noexcept;
    // The start of the chunk that address lies in.
    static void* ChunkOf(const void* address) noexcept;
    // The number of chunks currently held, by every allocator of the process.
    static std::size_t Count() noexcept;
};
