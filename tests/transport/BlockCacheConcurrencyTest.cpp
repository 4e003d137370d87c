// The block cache across threads: a block freed on another thread than its allocator's
// is that thread's to keep, and every block a thread keeps goes back to the heap when the
// thread ends, even one freed by a destructor that runs after the cache was emptied.
#include "HeapLiveBytes.h"

#include "transport/BlockCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ztg::transport {
namespace {

constexpr size_t kBytes = 1300;

TEST(BlockCacheConcurrencyTest, ABlockFreedOnAnotherThreadIsKeptThereAndServesItsNextTake)
{
    BlockCache::emptyThisThread();
    CachedBlock block{};
    size_t keptByTaker = 0;
    std::thread taker([&] {
        block = BlockCache::take(kBytes);
        keptByTaker = BlockCache::keptOnThisThread();
    });
    taker.join();
    EXPECT_EQ(keptByTaker, 0u);

    BlockCache::give(block.memory, block.bytes);
    if (BlockCache::kKeeps) {
        EXPECT_EQ(BlockCache::keptOnThisThread(), 1u);
        const CachedBlock again = BlockCache::take(kBytes);
        EXPECT_EQ(again.memory, block.memory);
        BlockCache::give(again.memory, again.bytes);
    }
    BlockCache::emptyThisThread();
}

/// The size of a producer's i-th block, which its consumer frees knowing i.
size_t bytesOfBlock(int i) { return BlockCache::classBytes(1100 + 16 * (i % 8)); }

/// Pairs of threads: each producer takes blocks of several classes and hands them, one
/// at a time, to its consumer, which frees them; both keep what they may, and end.
void passBlocksBetweenThreads(int pairs, int blocksEach)
{
    std::vector<std::thread> threads;
    for (int pair = 0; pair < pairs; ++pair) {
        auto handedOver = std::make_shared<std::atomic<void *>>(nullptr);
        threads.emplace_back([handedOver, blocksEach] {
            for (int i = 0; i < blocksEach; ++i) {
                void *memory = BlockCache::take(bytesOfBlock(i)).memory;
                void *expected = nullptr;
                while (!handedOver->compare_exchange_weak(expected, memory, std::memory_order_release))
                    expected = nullptr;
            }
        });
        threads.emplace_back([handedOver, blocksEach] {
            for (int i = 0; i < blocksEach; ++i) {
                void *memory = nullptr;
                while ((memory = handedOver->exchange(nullptr, std::memory_order_acquire)) == nullptr)
                    std::this_thread::yield();
                BlockCache::give(memory, bytesOfBlock(i));
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
}

TEST(BlockCacheConcurrencyTest, BlocksPassedBetweenThreadsAllGoBackToTheHeapWhenTheThreadsEnd)
{
    BlockCache::emptyThisThread();
    const long long before = g_liveBytes.load();
    passBlocksBetweenThreads(4, 2000);
    EXPECT_EQ(g_liveBytes.load(), before);
}

/// Frees its block when its thread ends: made before the thread's cache is first used,
/// it is destroyed after the cache has been emptied.
struct FreedLate
{
    CachedBlock block = BlockCache::take(kBytes);
    ~FreedLate() { BlockCache::give(block.memory, block.bytes); }
};

TEST(BlockCacheConcurrencyTest, ABlockFreedAfterItsThreadsCacheWasEmptiedGoesBackToTheHeap)
{
    BlockCache::emptyThisThread();
    const long long before = g_liveBytes.load();
    size_t keptBeforeEnd = 0;
    std::thread thread([&] {
        thread_local FreedLate freedLate;
        const CachedBlock block = BlockCache::take(2 * kBytes);
        BlockCache::give(block.memory, block.bytes);
        keptBeforeEnd = BlockCache::keptOnThisThread();
    });
    thread.join();
    EXPECT_EQ(keptBeforeEnd, BlockCache::kKeeps ? 1u : 0u);
    EXPECT_EQ(g_liveBytes.load(), before);
}

} // namespace
} // namespace ztg::transport
