/*
 * Three writers queue export lines while three readers pop them, until the queue is empty and the
 * writers are done. It checks that a popped pointer stays readable while other threads pop, and
 * that no line is lost or taken twice in the total.
 */
#include "ZTGLogger.h"

#include "common/Logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

TEST(ExportQueueConcurrency, EachPoppingThreadKeepsItsLineUntilItsNextCall)
{
    constexpr int kWriters = 3;
    constexpr int kLinesEach = 2000;
    ZTGLogger::enableExport(true);
    std::atomic<int> writersDone{0};
    std::atomic<int> taken{0};

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < kLinesEach; ++i)
                logExport("writer %d line %d", w, i);
            ++writersDone;
        });
    }
    for (int p = 0; p < 3; ++p) {
        threads.emplace_back([&] {
            for (;;) {
                // Reading this after an empty pop would be too late: a writer could queue its last
                // line and finish in between, and the reader would leave that line behind.
                const bool writersFinished = writersDone == kWriters; // read before popping
                const char *line = ZTGLogger::popExport();
                if (!line) {
                    if (writersFinished)
                        return;
                    std::this_thread::yield();
                    continue;
                }
                // The copy is the reference value; line itself is compared with it after others
                // have had a chance to pop.
                const std::string copy = line;
                std::this_thread::yield(); // other threads pop meanwhile
                EXPECT_STREQ(line, copy.c_str());
                EXPECT_EQ(copy.rfind("writer ", 0), 0u) << copy;
                ++taken;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    ZTGLogger::enableExport(false);
    EXPECT_EQ(taken, kWriters * kLinesEach);
}

} // namespace
} // namespace ztg
