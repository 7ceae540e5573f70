#pragma once

#include "QELChunkHeap.h"

#include <cstddef>

// Fixed-size blocks for event records, carved from QELChunkHeap's chunks without a
// header per block. Each thread carves from chunks of its own; a block may be freed
// on any thread, and a chunk goes back to the system once every block carved from it
// has been freed and no thread carves from it any more.
class SAXEventAllocator
{
public:
    // The largest block handed out, in bytes.
    static constexpr std::size_t kLargestBlock = 128;
    // The size and the alignment of one chunk, in bytes.
    static constexpr std::size_t kChunkBytes = QELChunkHeap::kChunkBytes;

    // A block of at least size bytes, aligned to 8; null when size is 0, above
    // kLargestBlock, or no memory is left.
    static void* Allocate(std::size_t size) noexcept;
    // Gives back a block from Allocate; null is ignored.
    static void Free(void* block) noexcept;
    // The number of chunks currently held from the system, by every thread.
    static std::size_t ChunkCount() noexcept;
};
