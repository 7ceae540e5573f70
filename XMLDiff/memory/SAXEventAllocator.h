#pragma once

#include "QELPlatformExtensions.h"
#include "string/QELShortRuns.h"

#include <cstddef>
#include <cstdint>

// Fixed-size blocks for event records, carved from QELChunkHeap's chunks without a
// header per block. Each thread carves from chunks of its own, and so does each
// Carver; a block may be freed on any thread, and a chunk goes back to the system once
// every block carved from it has been freed and nobody carves from it any more.
class SAXEventAllocator
{
public:
    // The largest block handed out, in bytes.
    static constexpr std::size_t kLargestBlock = 128;
    // The size and the alignment of one chunk, in bytes.
    static constexpr std::size_t kChunkBytes = QELChunkHeap::kChunkBytes;
    // Block sizes are multiples of this, in bytes.
    static constexpr std::size_t kGranule = 8;

    // A block of at least size bytes, aligned to 8; null when size is 0, above
    // kLargestBlock, or no memory is left.
    static void* Allocate(std::size_t size) noexcept;
    // Gives back a block from Allocate or a Carver; null is ignored.
    static void Free(void* block) noexcept;
    // The number of chunks currently held from the system, by every thread.
    static std::size_t ChunkCount() noexcept;

    // The stretch of a chunk that blocks of one size are carved from.
    struct Lane
    {
        char* Next;
        char* End;
    };

    // Carves the blocks of one owner, such as the recorder of one document, from chunks
    // of its own: the owner's records lie together, and no thread-local lookup is made
    // per block. One thread at a time carves; blocks go back through Free (or a
    // Releaser) on any thread, and may outlive the carver.
    class Carver
    {
    public:
        // A carver that holds no chunk yet.
        Carver() noexcept;
        // Stops carving; blocks not yet freed stay valid.
        ~Carver();
        Carver(const Carver&) = delete;
        Carver& operator=(const Carver&) = delete;

        // A block as SAXEventAllocator::Allocate gives.
        void* Allocate(std::size_t size) noexcept
        {
            if (size == 0 || size > kLargestBlock)
                return nullptr;
            const std::size_t laneIndex = (size - 1) / kGranule;
            const std::size_t blockBytes = (laneIndex + 1) * kGranule;
            Lane& lane = _Lanes[laneIndex];
            if (std::size_t(lane.End - lane.Next) < blockBytes)
                return _Shared ? CarveFromStretch(blockBytes) : Refill(laneIndex);
            char* block = lane.Next;
            lane.Next += blockBytes;
#ifdef QEL_MEMORY_POISONING
            HandOut(block, blockBytes);
#endif
            return block;
        }

        // Carves blocks of every size from one stretch from now on, for an owner whose blocks
        // go soon after they are carved (a document compared while it is read): it then keeps
        // one chunk alive, not one per size. Call it before the first block is carved.
        void ShareOneStretch() noexcept { _Shared = true; }

    private:
        // A block of blockBytes from the shared stretch, without a call while the stretch has
        // room: an owner that shares one stretch carves every block this way.
        void* CarveFromStretch(std::size_t blockBytes) noexcept
        {
            if (std::size_t(_Stretch.End - _Stretch.Next) < blockBytes)
                return CarveShared(blockBytes);
            char* block = _Stretch.Next;
            _Stretch.Next += blockBytes;
            ++_StretchBlocks;
#ifdef QEL_MEMORY_POISONING
            HandOut(block, blockBytes);
#endif
            return block;
        }
        // A block of the lane's size once the lane has room again; null without memory.
        void* Refill(std::size_t laneIndex) noexcept;
        // A block of blockBytes from the shared stretch once it has room again; null without memory.
        void* CarveShared(std::size_t blockBytes) noexcept;
        // Stops carving from the shared stretch's chunk.
        void CloseShared() noexcept;
        // Makes a carved block usable under AddressSanitizer.
        static void HandOut(void* block, std::size_t bytes) noexcept;

        // Empty while blocks come from the shared stretch, so that every block takes CarveFromStretch.
        Lane _Lanes[kLargestBlock / kGranule];
        bool _Shared = false;
        Lane _Stretch{nullptr, nullptr};
        // The blocks carved from the shared stretch's chunk.
        std::int64_t _StretchBlocks = 0;
    };

    // Gives blocks back many at a time: the blocks of one chunk freed while it holds
    // them cost one atomic operation together. Whatever it holds goes back when it is
    // destroyed. One thread uses a releaser.
    class Releaser
    {
    public:
        Releaser() noexcept;
        // Gives back every block still held.
        ~Releaser();
        Releaser(const Releaser&) = delete;
        Releaser& operator=(const Releaser&) = delete;

        // Takes a block to give back, as SAXEventAllocator::Free does; null is ignored.
        void Free(void* block) noexcept
        {
            void* chunk = QELChunkHeap::ChunkOf(block);
            // Chunks are aligned to their size: the bits above, mixed, decide the slot.
            const std::uint64_t number = reinterpret_cast<std::uintptr_t>(chunk) / kChunkBytes;
            Pending& pending = _Pending[QELShortRuns::Scramble(number, kSlotBits)];
            if (block == nullptr || pending.Chunk != chunk)
            {
                Switch(pending, block);
                return;
            }
            ++pending.Blocks;
#ifdef QEL_MEMORY_POISONING
            TakeBack(block);
#endif
        }

    private:
        // The blocks of one chunk taken and not yet given back.
        struct Pending
        {
            void* Chunk;
            std::int64_t Blocks;
        };
        static constexpr unsigned kSlotBits = 4;
        static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
        // Gives back what pending holds and makes it hold block (null: nothing).
        static void Switch(Pending& pending, void* block) noexcept;
        // Makes a block unusable under AddressSanitizer.
        static void TakeBack(void* block) noexcept;

        Pending _Pending[kSlots];
    };
};
