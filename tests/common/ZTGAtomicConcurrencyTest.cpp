/*
 * Two threads step a shared counter up 100000 times while two step it down, then each thread adds
 * one, so exactly 4 must remain; dips below zero cancel out because unsigned values wrap.
 */
#include "ZTGAtomic.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(ZTGAtomicConcurrency, StepsFromManyThreadsAreNeverLost)
{
    volatile uint32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100000; ++i)
                t % 2 ? ZTGAtomic::InterlockedDec(counter) : ZTGAtomic::InterlockedInc(counter);
            ZTGAtomic::InterlockedInc(counter);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4u);
}

} // namespace
