/*
 * Runs two threads that set the agent text against two that read it, and checks that each read
 * yields one complete text and never a mix.
 */
#include "CZTGTransport.h"

#include "common/EventLock.h"
#include "session/TransportSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

TEST(TransportSettingsConcurrency, TextsAreReadWholeWhileOtherThreadsSetThem)
{
    initConnectionManager();
    // The lengths differ, so a read that mixed both texts would match neither. The longer one
    // takes 25 bytes with its terminator and fits the 64-byte buffer.
    const std::string texts[] = {"short", "a much longer agent text"};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2 == 0) {
                    CZTGTransportPrivate::setAgent(texts[i % 2].c_str());
                    continue;
                }
                char buffer[64];
                std::size_t size = sizeof buffer;
                CZTGTransportPrivate::getAgent(buffer, &size);
                const std::string read = buffer;
                // The third accepted text is the default, seen when a reader runs before the first
                // set.
                EXPECT_TRUE(read == texts[0] || read == texts[1] || read == "Korvane") << read;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    finalizeConnectionManager();
    freeThreadEventLockSlot();
}

} // namespace
} // namespace ztg
