/*
 * Runs the locks and the event under real threads. The lock tests share one counting loop whose
 * total shows whether two threads were ever inside together, and the event test checks that each
 * set releases a single wait.
 */
#include "platform/AutoResetEvent.h"
#include "platform/CriticalSection.h"
#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ztg::platform {
namespace {

using namespace std::chrono_literals;

// The counter is a plain long, so a lock that let two threads in could lose increments and end
// below 4 * 10000 = 40000. A lock that is not reentrant would hang at the inner guard.
template <class Lock>
long countUnder(Lock &lock)
{
    long counter = 0; // guarded by lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                std::lock_guard outer(lock);
                std::lock_guard inner(lock); // the holder may lock again
                ++counter;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return counter;
}

TEST(LocksConcurrency, MutexIsReentrantAndExclusive)
{
    Mutex mutex;
    EXPECT_EQ(countUnder(mutex), 40000);
}

TEST(LocksConcurrency, CriticalSectionIsReentrantAndExclusive)
{
    CriticalSection section(4000);
    EXPECT_EQ(section.spinCount(), 4000u);
    EXPECT_EQ(countUnder(section), 40000);
}

TEST(LocksConcurrency, AutoResetEventLetsOneWaitThroughPerSet)
{
    AutoResetEvent event;
    event.set();
    event.set(); // sets before a wait count as one
    EXPECT_TRUE(event.waitFor(0ms));
    // The wait above used up the signal, so nothing is left for this one.
    EXPECT_FALSE(event.waitFor(0ms));

    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int w = 0; w < 2; ++w) {
        waiters.emplace_back([&] {
            event.wait();
            ++through;
        });
    }
    event.set();
    // The second set has to wait until one thread is through. Set too early, it would merge with
    // the first, and the other waiter would block forever in join.
    while (through < 1)
        std::this_thread::yield();
    event.set();
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(through, 2);
}

} // namespace
} // namespace ztg::platform
