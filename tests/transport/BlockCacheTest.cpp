// The block cache's size classes, and what one thread keeps: a freed block serves the
// next take of its class, never one of another class, and the thread keeps a bounded few.
#include "transport/BlockCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace ztg::transport {
namespace {

struct Sizes
{
    size_t asked;
    size_t classBytes; // what take gives
    size_t roomWithin; // the most a block within asked may take
};

// A class's block ends, with the heap's 8-byte word in front, on a multiple of 16 bytes
// (as the heap rounds); requests the allocator's own cache serves, and those past the
// largest class, are left as they are.
constexpr Sizes kSizes[] = {
    {100, 100, 100},
    {1032, 1032, 1032},
    {1033, 1048, 1032},
    {1047, 1048, 1032},
    {1048, 1048, 1048},
    {1049, 1064, 1048},
    {1351, 1352, 1336},
    {1352, 1352, 1352}, // a decoded 679-byte frame's bound, within twice the frame
    {8183, 8184, 8168},
    {8184, 8184, 8184},
    {8185, 8185, 8185},
    {100000, 100000, 100000},
};

TEST(BlockCacheTest, SizesRoundUpToTheirClassAndDownWithinABound)
{
    for (const Sizes &s : kSizes) {
        SCOPED_TRACE(s.asked);
        EXPECT_EQ(BlockCache::classBytes(s.asked), s.classBytes);
        EXPECT_EQ(BlockCache::roomWithin(s.asked), s.roomWithin);
        EXPECT_EQ(BlockCache::classBytes(s.roomWithin), s.roomWithin) << "a room within a bound is a class's size";
        const CachedBlock block = BlockCache::take(s.asked);
        EXPECT_EQ(block.bytes, s.classBytes);
        BlockCache::give(block.memory, block.bytes);
    }
    BlockCache::emptyThisThread();
}

class BlockCacheKeepingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!BlockCache::kKeeps)
            GTEST_SKIP() << "sanitizer builds keep no blocks";
        BlockCache::emptyThisThread();
    }
    void TearDown() override { BlockCache::emptyThisThread(); }
};

TEST_F(BlockCacheKeepingTest, AFreedBlockServesTheNextTakeOfItsClassOnly)
{
    const CachedBlock first = BlockCache::take(1300);
    BlockCache::give(first.memory, first.bytes);
    ASSERT_EQ(BlockCache::keptOnThisThread(), 1u);

    const CachedBlock otherClass = BlockCache::take(1400);
    EXPECT_NE(otherClass.memory, first.memory);
    EXPECT_EQ(BlockCache::keptOnThisThread(), 1u);

    const CachedBlock sameClass = BlockCache::take(1290);
    EXPECT_EQ(sameClass.memory, first.memory);
    EXPECT_EQ(sameClass.bytes, first.bytes);
    EXPECT_EQ(BlockCache::keptOnThisThread(), 0u);

    BlockCache::give(otherClass.memory, otherClass.bytes);
    BlockCache::give(sameClass.memory, sameClass.bytes);
    EXPECT_EQ(BlockCache::keptOnThisThread(), 2u);
}

TEST_F(BlockCacheKeepingTest, SizesTheAllocatorCachesAndThosePastTheLargestClassAreNotKept)
{
    for (const size_t bytes : {size_t(64), BlockCache::kAllocatorCachedBytes, BlockCache::kMostBytes + 1}) {
        const CachedBlock block = BlockCache::take(bytes);
        BlockCache::give(block.memory, block.bytes);
        EXPECT_EQ(BlockCache::keptOnThisThread(), 0u) << bytes;
    }
}

TEST_F(BlockCacheKeepingTest, AThreadKeepsABoundedFewAndNewSizesTakeTheirPlace)
{
    // More blocks than are kept, each of its own class.
    std::vector<CachedBlock> blocks;
    for (size_t i = 0; i < BlockCache::kKeptBlocks + 2; ++i)
        blocks.push_back(BlockCache::take(2000 + 16 * i));
    for (const CachedBlock &block : blocks)
        BlockCache::give(block.memory, block.bytes);
    EXPECT_EQ(BlockCache::keptOnThisThread(), BlockCache::kKeptBlocks);

    // The last one given is kept, though every slot was full when it came.
    const CachedBlock last = BlockCache::take(blocks.back().bytes);
    EXPECT_EQ(last.memory, blocks.back().memory);
    EXPECT_EQ(BlockCache::keptOnThisThread(), BlockCache::kKeptBlocks - 1);
    BlockCache::give(last.memory, last.bytes);
}

} // namespace
} // namespace ztg::transport
