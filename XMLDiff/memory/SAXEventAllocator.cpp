#include "memory/SAXEventAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace
{
using Lane = SAXEventAllocator::Lane;
constexpr std::size_t kGranule = SAXEventAllocator::kGranule;
constexpr std::size_t kLanes = SAXEventAllocator::kLargestBlock / kGranule;
constexpr std::size_t kHeaderBytes = 64;
// Keeps a chunk alive while a thread or a carver still carves from it; far above any block count.
constexpr std::int64_t kCarvingReference = std::int64_t(1) << 40;

// The start of every chunk. References count the blocks carved and not yet freed,
// plus kCarvingReference while a thread or a carver carves from the chunk.
struct ChunkHeader
{
    std::atomic<std::int64_t> References;
    std::size_t BlockBytes;
};
static_assert(sizeof(ChunkHeader) <= kHeaderBytes, "the chunk header fits before the first block");

std::atomic<std::size_t> gChunkCount{0};

ChunkHeader* ChunkOf(const void* address) noexcept { return static_cast<ChunkHeader*>(QELChunkHeap::ChunkOf(address)); }

char* FirstBlock(ChunkHeader* chunk) noexcept { return reinterpret_cast<char*>(chunk) + kHeaderBytes; }

ChunkHeader* NewChunk(std::size_t blockBytes) noexcept
{
    void* memory = QELChunkHeap::Allocate();
    if (memory == nullptr)
        return nullptr;
    ChunkHeader* chunk = new (memory) ChunkHeader{{kCarvingReference}, blockBytes};
    QELPoisonMemory(FirstBlock(chunk), SAXEventAllocator::kChunkBytes - kHeaderBytes);
    gChunkCount.fetch_add(1, std::memory_order_relaxed);
    return chunk;
}

void DropReferences(ChunkHeader* chunk, std::int64_t count) noexcept
{
    if (chunk->References.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
    chunk->~ChunkHeader();
    QELUnpoisonMemory(chunk, SAXEventAllocator::kChunkBytes);
    QELChunkHeap::Free(chunk);
    gChunkCount.fetch_sub(1, std::memory_order_relaxed);
}

// The thread's own lanes. Trivially destructible, so they stay usable until the thread is gone.
thread_local Lane tLanes[kLanes];
thread_local bool tLanesClosed = false;

std::size_t BlockBytesOfLane(std::size_t lane) noexcept { return (lane + 1) * kGranule; }

// Stops carving from the lane's chunk, which then lives only as long as its blocks.
void CloseLane(Lane& lane, std::size_t blockBytes) noexcept
{
    if (lane.End == nullptr)
        return;
    ChunkHeader* chunk = ChunkOf(lane.End - 1);
    const std::int64_t carved = static_cast<std::int64_t>(std::size_t(lane.Next - FirstBlock(chunk)) / blockBytes);
    lane = Lane{nullptr, nullptr};
    DropReferences(chunk, kCarvingReference - carved);
}

// Closes the thread's lanes when the thread ends.
struct LaneCloser
{
    bool Armed = false;
    ~LaneCloser()
    {
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            CloseLane(tLanes[lane], BlockBytesOfLane(lane));
        tLanesClosed = true;
    }
};
thread_local LaneCloser tLaneCloser;

// Moves the lane's end on within its chunk by a prepared stretch; false at the chunk's last block.
bool ExtendLane(Lane& lane, std::size_t blockBytes) noexcept
{
    if (lane.End == nullptr)
        return false;
    char* first = FirstBlock(ChunkOf(lane.End - 1));
    char* last = first + (SAXEventAllocator::kChunkBytes - kHeaderBytes) / blockBytes * blockBytes;
    if (std::size_t(last - lane.Next) < blockBytes)
        return false;
    const std::size_t stretch = std::max(QELChunkHeap::StretchAt(lane.End) / blockBytes, std::size_t(1)) * blockBytes;
    char* end = std::size_t(last - lane.End) < stretch ? last : lane.End + stretch;
    QELChunkHeap::PreparePages(lane.End, std::size_t(end - lane.End));
    lane.End = end;
    return true;
}

// Carves the first block of a new chunk for the lane; null without memory. A lane of an
// ending owner is left closed: its chunk then serves this one block.
void* StartChunk(Lane& lane, std::size_t blockBytes, bool ending) noexcept
{
    ChunkHeader* chunk = NewChunk(blockBytes);
    if (chunk == nullptr)
        return nullptr;
    char* first = FirstBlock(chunk);
    QELUnpoisonMemory(first, blockBytes);
    if (ending)
    {
        chunk->References.store(1, std::memory_order_relaxed);
        return first;
    }
    lane.Next = first + blockBytes;
    lane.End = lane.Next;
    ExtendLane(lane, blockBytes);
    return first;
}

// A block from the lane once it has room again: further on in its chunk or in a new one.
void* RefillLane(Lane& lane, std::size_t blockBytes, bool ending) noexcept
{
    if (ExtendLane(lane, blockBytes))
    {
        char* block = lane.Next;
        lane.Next += blockBytes;
        QELUnpoisonMemory(block, blockBytes);
        return block;
    }
    CloseLane(lane, blockBytes);
    return StartChunk(lane, blockBytes, ending);
}

void* Refill(std::size_t laneIndex) noexcept
{
    // A thread that is ending gets chunks that serve one block each.
    if (!tLanesClosed)
        tLaneCloser.Armed = true;
    return RefillLane(tLanes[laneIndex], BlockBytesOfLane(laneIndex), tLanesClosed);
}
} // namespace

void* SAXEventAllocator::Allocate(std::size_t size) noexcept
{
    if (size == 0 || size > kLargestBlock)
        return nullptr;
    const std::size_t laneIndex = (size - 1) / kGranule;
    const std::size_t blockBytes = BlockBytesOfLane(laneIndex);
    Lane& lane = tLanes[laneIndex];
    if (std::size_t(lane.End - lane.Next) < blockBytes)
        return Refill(laneIndex);
    char* block = lane.Next;
    lane.Next += blockBytes;
    QELUnpoisonMemory(block, blockBytes);
    return block;
}

void SAXEventAllocator::Free(void* block) noexcept
{
    if (block == nullptr)
        return;
    ChunkHeader* chunk = ChunkOf(block);
    QELPoisonMemory(block, chunk->BlockBytes);
    DropReferences(chunk, 1);
}

std::size_t SAXEventAllocator::ChunkCount() noexcept { return gChunkCount.load(std::memory_order_relaxed); }

SAXEventAllocator::Carver::Carver() noexcept : _Lanes{} {}

SAXEventAllocator::Carver::~Carver()
{
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        CloseLane(_Lanes[lane], BlockBytesOfLane(lane));
    CloseShared();
}

void* SAXEventAllocator::Carver::Refill(std::size_t laneIndex) noexcept
{
    return RefillLane(_Lanes[laneIndex], BlockBytesOfLane(laneIndex), false);
}

void* SAXEventAllocator::Carver::CarveShared(std::size_t blockBytes) noexcept
{
    Lane& lane = _Stretch;
    while (std::size_t(lane.End - lane.Next) < blockBytes)
    {
        // Blocks of any size lie at multiples of the granule: the stretch extends as the lane of
        // the smallest blocks would, up to the chunk's end.
        char* const end = lane.End;
        if (ExtendLane(lane, kGranule) && lane.End != end)
            continue;
        CloseShared();
        // Freed blocks are poisoned a granule each: their first bytes, a record's class.
        ChunkHeader* chunk = NewChunk(kGranule);
        if (chunk == nullptr)
            return nullptr;
        lane.Next = lane.End = FirstBlock(chunk);
        _StretchBlocks = 0;
        if (!ExtendLane(lane, kGranule))
            return nullptr;
    }
    char* block = lane.Next;
    lane.Next += blockBytes;
    ++_StretchBlocks;
    QELUnpoisonMemory(block, blockBytes);
    return block;
}

void SAXEventAllocator::Carver::CloseShared() noexcept
{
    if (_Stretch.End == nullptr)
        return;
    ChunkHeader* chunk = ChunkOf(_Stretch.End - 1);
    _Stretch = Lane{nullptr, nullptr};
    DropReferences(chunk, kCarvingReference - _StretchBlocks);
}

void SAXEventAllocator::Carver::HandOut(void* block, std::size_t bytes) noexcept { QELUnpoisonMemory(block, bytes); }

SAXEventAllocator::Releaser::Releaser() noexcept : _Pending{} {}

SAXEventAllocator::Releaser::~Releaser()
{
    for (Pending& pending : _Pending)
    {
        if (pending.Chunk != nullptr)
            DropReferences(static_cast<ChunkHeader*>(pending.Chunk), pending.Blocks);
    }
}

void SAXEventAllocator::Releaser::Switch(Pending& pending, void* block) noexcept
{
    if (block == nullptr)
        return;
    TakeBack(block);
    if (pending.Chunk != nullptr)
        DropReferences(static_cast<ChunkHeader*>(pending.Chunk), pending.Blocks);
    pending = Pending{ChunkOf(block), 1};
}

void SAXEventAllocator::Releaser::TakeBack(void* block) noexcept { QELPoisonMemory(block, ChunkOf(block)->BlockBytes); }
