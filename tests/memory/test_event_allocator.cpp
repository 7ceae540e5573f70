/*
 * Checks that the event allocator's small blocks are aligned, do not overlap, keep their bytes and
 * give their chunks back once freed. Blocks come straight from the allocator, through a carver, or
 * from the new expressions of event records. Tests gather them in a vector, mostly filled with a
 * pattern derived from the index, free them in a chosen order on this thread or another, and
 * compare chunk counts. The fixture takes the count at the start of each test as a baseline,
 * because the chunk this thread still carves from can stay held between tests.
 */
#include "events/SAXCharactersEvent.h"
#include "events/SAXEndCDATAEvent.h"
#include "events/SAXStartElementEvent.h"
#include "memory/SAXEventAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace
{

struct Block
{
    unsigned char* address;
    std::size_t size;
};

// Allocates count blocks of size bytes and fills each with its own pattern.
std::vector<Block> AllocateFilled(std::size_t size, std::size_t count)
{
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i)
    {
        auto* address = static_cast<unsigned char*>(SAXEventAllocator::Allocate(size));
        // A refused allocation ends the loop, so the result may be shorter than count; a caller
        // that needs the full number must check the size.
        if (address == nullptr)
            break;
        // The pattern wraps at 256: block 255 is filled with 0xFF and block 256 with 0 again.
        std::memset(address, static_cast<int>(i & 0xFF), size);
        blocks.push_back(Block{address, size});
    }
    return blocks;
}

// Frees in the vector's order, so a caller picks the order by arranging the vector. The entries
// keep their addresses, which must not be read or freed again.
void FreeAll(const std::vector<Block>& blocks)
{
    for (const Block& block : blocks)
        SAXEventAllocator::Free(block.address);
}

// The number of chunks the blocks lie in.
std::size_t DistinctChunks(const std::vector<Block>& blocks)
{
    std::vector<std::uintptr_t> chunks;
    // Clearing the low bits of an address gives the start of its chunk, which holds as long as
    // kChunkBytes is a power of two and chunks are aligned to it.
    for (const Block& block : blocks)
        chunks.push_back(reinterpret_cast<std::uintptr_t>(block.address) & ~(SAXEventAllocator::kChunkBytes - 1));
    std::sort(chunks.begin(), chunks.end());
    return static_cast<std::size_t>(std::unique(chunks.begin(), chunks.end()) - chunks.begin());
}

// Signed, so that a count that has fallen gives a negative difference instead of wrapping round.
long Chunks() { return static_cast<long>(SAXEventAllocator::ChunkCount()); }

// Every test frees what it allocates, so chunks of earlier tests hold no live block.
class EventAllocator : public ::testing::Test
{
protected:
    void SetUp() override { _ChunksBefore = Chunks(); }

    // Chunks held now beyond those held when the test began (negative when fewer).
    long ChunksAdded() const { return Chunks() - _ChunksBefore; }

private:
    long _ChunksBefore = 0;
};

TEST_F(EventAllocator, BlocksOfEverySizeAreAlignedDistinctAndKeepTheirContent)
{
    std::vector<Block> all;
    for (std::size_t size = 1; size <= SAXEventAllocator::kLargestBlock; ++size)
    {
        std::vector<Block> blocks = AllocateFilled(size, 50);
        ASSERT_EQ(blocks.size(), 50u) << "size " << size;
        all.insert(all.end(), blocks.begin(), blocks.end());
    }
    // Runs before the sort below, while the index still tells the pattern: each size added 50
    // blocks, so block 120 is number 20 of size 3 and holds bytes of 20.
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(all[i].address) % 8, 0u);
        const unsigned char expected = static_cast<unsigned char>((i % 50) & 0xFF);
        EXPECT_TRUE(std::all_of(all[i].address, all[i].address + all[i].size,
                                [expected](unsigned char byte) { return byte == expected; }))
            << "block " << i << " of size " << all[i].size << " was overwritten";
    }
    // With the blocks in address order it is enough to compare neighbours: if each ends at or
    // before the start of the next, no two overlap.
    std::sort(all.begin(), all.end(), [](const Block& a, const Block& b) { return a.address < b.address; });
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].address + all[i - 1].size, all[i].address) << "blocks overlap";
    FreeAll(all);
}

TEST_F(EventAllocator, RefusesSizesItDoesNotServe)
{
    EXPECT_EQ(SAXEventAllocator::Allocate(0), nullptr);
    EXPECT_EQ(SAXEventAllocator::Allocate(SAXEventAllocator::kLargestBlock + 1), nullptr);
    SAXEventAllocator::Free(nullptr);
}

TEST_F(EventAllocator, FullChunksGoBackOnceEveryBlockIsFreed)
{
    // Enough 48-byte blocks for several chunks, freed in an order unlike the allocation's.
    std::vector<Block> blocks = AllocateFilled(48, 4 * SAXEventAllocator::kChunkBytes / 48);
    const std::size_t chunks = DistinctChunks(blocks);
    ASSERT_GE(chunks, 4u);
    // Taken with all blocks live, so later differences count only the chunks that the frees give
    // back.
    const long held = Chunks();
    std::vector<Block> early(blocks.begin(), blocks.begin() + static_cast<long>(blocks.size() / 2));
    std::reverse(early.begin(), early.end());
    FreeAll(early);
    EXPECT_LT(Chunks(), held) << "chunks whose blocks are all freed go back at once";
    FreeAll(std::vector<Block>(blocks.begin() + static_cast<long>(early.size()), blocks.end()));
    EXPECT_EQ(held - Chunks(), static_cast<long>(chunks) - 1)
        << "every chunk but the one this thread still carves from goes back";
}

TEST_F(EventAllocator, BlocksMayBeFreedOnAnotherThread)
{
    std::vector<Block> blocks = AllocateFilled(32, 2 * SAXEventAllocator::kChunkBytes / 32);
    const std::size_t chunks = DistinctChunks(blocks);
    const long held = Chunks();
    // The join makes all frees finish before the count is read. One chunk stays because the thread
    // that carves from it is this one, not the one that frees.
    std::thread([&blocks] { FreeAll(blocks); }).join();
    EXPECT_EQ(held - Chunks(), static_cast<long>(chunks) - 1);
}

TEST_F(EventAllocator, AThreadThatEndsLeavesOnlyTheChunksOfLiveBlocks)
{
    std::vector<Block> survivors;
    std::thread(
        [&survivors]
        {
            std::vector<Block> blocks = AllocateFilled(24, 1000);
            // The first ten of 1000 blocks stay live past the thread; the other 990 are freed
            // while it still runs.
            survivors.assign(blocks.begin(), blocks.begin() + 10);
            FreeAll(std::vector<Block>(blocks.begin() + 10, blocks.end()));
        })
        .join();
    EXPECT_EQ(ChunksAdded(), 1) << "the ended thread's chunk lives while its blocks do";
    FreeAll(survivors);
    // No chunk may stay here, unlike in the tests above: the thread that carved it has ended, so
    // the last free gives it back.
    EXPECT_EQ(ChunksAdded(), 0);
}

// A carver's blocks lie in chunks of their own, keep their content, may outlive the
// carver, and go back through Free or a releaser, whichever order they come in.
TEST_F(EventAllocator, CarvedBlocksGoBackThroughFreeOrAReleaserAndOutliveTheirCarver)
{
    for (bool throughReleaser : {false, true})
    {
        std::vector<Block> blocks;
        // One block from this thread's own allocation, of the same size as the carver's first
        // block, shows that the two do not share a chunk.
        std::vector<Block> threads = AllocateFilled(40, 1);
        {
            SAXEventAllocator::Carver carver;
            EXPECT_EQ(carver.Allocate(0), nullptr);
            EXPECT_EQ(carver.Allocate(SAXEventAllocator::kLargestBlock + 1), nullptr);
            // Sizes interleaved as records are, over several chunks of one size.
            for (std::size_t i = 0; i < 3 * SAXEventAllocator::kChunkBytes / 40; ++i)
            {
                for (std::size_t size : {std::size_t(40), std::size_t(1), SAXEventAllocator::kLargestBlock})
                {
                    auto* address = static_cast<unsigned char*>(carver.Allocate(size));
                    ASSERT_NE(address, nullptr);
                    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(address) % 8, 0u);
                    // The vector's size before the push is the index the block will get, from
                    // which the later check works out its pattern.
                    std::memset(address, static_cast<int>(blocks.size() & 0xFF), size);
                    blocks.push_back(Block{address, size});
                }
            }
        }
        EXPECT_EQ(DistinctChunks({blocks[0], threads[0]}), 2u) << "the carver's chunks are not the thread's";
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            const unsigned char expected = static_cast<unsigned char>(i & 0xFF);
            ASSERT_TRUE(std::all_of(blocks[i].address, blocks[i].address + blocks[i].size,
                                    [expected](unsigned char byte) { return byte == expected; }))
                << "block " << i;
        }
        // Only the second half is turned round, so the blocks are freed partly in carved order and
        // partly against it.
        std::reverse(blocks.begin() + static_cast<long>(blocks.size() / 2), blocks.end());
        if (throughReleaser)
        {
            SAXEventAllocator::Releaser releaser;
            releaser.Free(nullptr);
            for (const Block& block : blocks)
                releaser.Free(block.address);
        }
        else
            FreeAll(blocks);
        FreeAll(threads);
        EXPECT_LE(ChunksAdded(), 1) << "only the chunk this thread still carves from stays";
    }
}

// A carver sharing one stretch puts blocks of every size in one chunk at a time, in the order
// carved; blocks freed on another thread as they go take their chunks with them.
TEST_F(EventAllocator, ASharedStretchKeepsBlocksOfEverySizeInOneChunkAtATime)
{
    std::vector<Block> blocks;
    {
        SAXEventAllocator::Carver carver;
        carver.ShareOneStretch();
        EXPECT_EQ(carver.Allocate(SAXEventAllocator::kLargestBlock + 1), nullptr);
        for (std::size_t i = 0; i < 2 * SAXEventAllocator::kChunkBytes / 64; ++i)
            for (std::size_t size : {std::size_t(8), std::size_t(40), std::size_t(1), SAXEventAllocator::kLargestBlock})
            {
                auto* address = static_cast<unsigned char*>(carver.Allocate(size));
                ASSERT_NE(address, nullptr);
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(address) % 8, 0u);
                std::memset(address, static_cast<int>(blocks.size() & 0xFF), size);
                // Order is checked only within a chunk, since the next chunk may lie at a lower
                // address.
                if (!blocks.empty() && DistinctChunks({blocks.back(), Block{address, size}}) == 1)
                {
                    ASSERT_GE(address, blocks.back().address + blocks.back().size) << "carved in order";
                }
                blocks.push_back(Block{address, size});
            }
        const std::size_t chunks = DistinctChunks(blocks);
        EXPECT_GE(chunks, 4u);
        EXPECT_LE(chunks, 6u) << "one chunk at a time, whatever the sizes";
        // The first half goes on another thread while the carver goes on.
        std::thread([&blocks]
                    { FreeAll(std::vector<Block>(blocks.begin(), blocks.begin() + long(blocks.size() / 2))); })
            .join();
        // Half the chunks may remain, plus two for the chunk split between the halves and for
        // rounding: with 5 chunks the limit is 5 / 2 + 2 = 4.
        EXPECT_LE(ChunksAdded(), long(chunks / 2) + 2);
    }
    // Starts at the middle, as the first half has been freed and its bytes may no longer be read.
    for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i)
    {
        const unsigned char expected = static_cast<unsigned char>(i & 0xFF);
        ASSERT_TRUE(std::all_of(blocks[i].address, blocks[i].address + blocks[i].size,
                                [expected](unsigned char byte) { return byte == expected; }))
            << "block " << i;
    }
    FreeAll(std::vector<Block>(blocks.begin() + long(blocks.size() / 2), blocks.end()));
    // Nothing stays: the carver is gone, and this thread took no block of its own in this test.
    EXPECT_EQ(ChunksAdded(), 0);
}

TEST_F(EventAllocator, RecordsOfEveryKindComeFromItAndGoBack)
{
    const QELUnicodeString text("text");
    QELListValQELUnicodeString attributes;
    attributes.Append(QELUnicodeString("a=\"1\""));
    std::vector<std::unique_ptr<SAXEvent>> events;
    for (int i = 0; i < 20000; ++i)
    {
        // Three records per round in a fixed order: index 3 * i holds the characters, the next the
        // start tag, the one after the end of CDATA. The column is i, so events[6] must report
        // column 2. The third uses the nothrow form of new, a separate operator from the plain
        // one.
        events.emplace_back(new SAXCharactersEvent(text, 1, i));
        events.emplace_back(new SAXStartElementEvent(text, text, text, attributes, 2, i));
        events.emplace_back(new (std::nothrow) SAXEndCDATAEvent(3, i));
    }
    EXPECT_GE(DistinctChunks({{reinterpret_cast<unsigned char*>(events[0].get()), 1},
                              {reinterpret_cast<unsigned char*>(events[1].get()), 1},
                              {reinterpret_cast<unsigned char*>(events[2].get()), 1}}),
              3u)
        << "each size has chunks of its own";
    for (std::size_t i = 0; i < events.size(); i += 3)
    {
        EXPECT_EQ(events[i]->GetColumn(), static_cast<std::int32_t>(i / 3));
        EXPECT_EQ(static_cast<SAXCharactersEvent&>(*events[i]).Text(), text);
        EXPECT_EQ(events[i + 1]->ToString(), QELUnicodeString("<text a=\"1\">"));
        EXPECT_EQ(events[i + 2]->GetType(), SAXEndCDATAEventType);
    }
    events.clear();
    EXPECT_LE(ChunksAdded(), 3) << "at most the chunks this thread still carves from";
}

} // namespace
