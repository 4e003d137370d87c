/*
 * Exercises the reference-counted lock kept in a slot for each thread, and the one lock that can
 * be published for other threads to share. The fixture allocates the slot before a test and,
 * afterwards, drops the shared lock and then frees the slot. Tests judge ownership by reading
 * reference counts, and mutual exclusion by a counter that several threads raise.
 */
#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ztg {
namespace {

int references(EventLock *lock)
{
    // addRef answers the count including the reference it has just taken, so one is subtracted;
    // the release then restores the count.
    const int count = lock->addRef() - 1;
    lock->release();
    return count;
}

class EventLocks : public ::testing::Test
{
protected:
    void SetUp() override { allocateThreadEventLockSlot(); }
    void TearDown() override
    {
        releaseSharedEventLock();
        freeThreadEventLockSlot();
    }
};

TEST_F(EventLocks, AcquireCreatesTheThreadsLockOnceAndThenAddsReferences)
{
    EXPECT_EQ(threadEventLock(), nullptr);
    acquireThreadEventLock();
    EventLock *lock = threadEventLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(references(lock), 1);
    acquireThreadEventLock();
    EXPECT_EQ(threadEventLock(), lock);
    EXPECT_EQ(references(lock), 2);
    lock->release(); // the second acquire's reference
}

TEST_F(EventLocks, EachThreadHasItsOwnLockAndAllSeeTheSharedOne)
{
    publishThreadEventLockAsShared();
    EventLock *mine = threadEventLock();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(sharedEventLock().get(), mine);
    EXPECT_EQ(references(mine), 2) << "the slot and the shared pointer";

    std::thread other([mine] {
        EXPECT_EQ(threadEventLock(), nullptr);
        acquireThreadEventLock();
        EXPECT_NE(threadEventLock(), mine);
        EXPECT_EQ(sharedEventLock().get(), mine);
    });
    other.join();
}

TEST_F(EventLocks, AThreadsLockLosesTheSlotsReferenceWhenTheThreadEnds)
{
    Ref<EventLock> kept;
    std::thread worker([&kept] {
        acquireThreadEventLock();
        // The extra reference has to be taken while the worker still runs, because the slot's own
        // reference goes when the thread ends.
        kept = Ref<EventLock>::share(threadEventLock());
    });
    worker.join();
    ASSERT_TRUE(kept);
    EXPECT_EQ(references(kept.get()), 1) << "only ours is left";
}

TEST_F(EventLocks, ThreadsCreatingLocksAtOnceShareThePublishedLock)
{
    publishThreadEventLockAsShared();
    long counter = 0; // guarded by the shared lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&counter] {
            acquireThreadEventLock();
            Ref<EventLock> shared = sharedEventLock();
            for (int i = 0; i < 5000; ++i) {
                // The private lock is taken before the shared one in every worker. As no two
                // workers have the same private lock, this order cannot deadlock.
                std::lock_guard own(*threadEventLock());
                std::lock_guard guard(*shared);
                std::lock_guard again(*shared); // re-entrant
                ++counter;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 6 * 5000);
}

TEST_F(EventLocks, FreeingTheSlotDropsTheCallersLock)
{
    acquireThreadEventLock();
    // Without this second reference the lock could be gone before its count is read below.
    Ref<EventLock> kept = Ref<EventLock>::share(threadEventLock());
    freeThreadEventLockSlot();
    EXPECT_EQ(threadEventLock(), nullptr);
    EXPECT_EQ(references(kept.get()), 1);
}

} // namespace
} // namespace ztg
