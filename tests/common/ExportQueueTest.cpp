/*
 * Checks the path of an export line from logExport, through the process-wide queue, to
 * ZTGLogger::popExport, and the limits on line length and queue size. Lines outlast both a test
 * and the export switch, so the fixture empties the queue before and after each test and turns
 * export off.
 */
#include "ZTGLogger.h"

#include "common/ExportQueue.h"
#include "common/Logging.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

class ExportQueueFixture : public ::testing::Test
{
protected:
    void SetUp() override { drain(); }
    void TearDown() override
    {
        ZTGLogger::enableExport(false);
        drain();
    }
    static void drain()
    {
        // Loops on size because an empty line also reads as null through popExport, which would
        // end the drain too early.
        while (exportQueue().size() > 0)
            exportQueue().pop();
    }
    static std::string pop()
    {
        const char *line = ZTGLogger::popExport();
        return line ? line : "<null>";
    }
};

TEST_F(ExportQueueFixture, LinesComeOutInOrderThenNull)
{
    EXPECT_EQ(ZTGLogger::popExport(), nullptr);
    ZTGLogger::enableExport(true);
    logExport("Margin update: account %s not found", "A1");
    // %x writes hexadecimal, so 255 becomes ff and 16 becomes 10.
    logExport("Adding an account %s (%x) to %x", "A2", 255u, 16u);
    EXPECT_EQ(pop(), "Margin update: account A1 not found");
    EXPECT_EQ(pop(), "Adding an account A2 (ff) to 10");
    EXPECT_EQ(pop(), "<null>");
}

TEST_F(ExportQueueFixture, AnEmptyLineReadsAsNullAndTheNextLineFollows)
{
    ZTGLogger::enableExport(true);
    logExport("%s", "");
    logExport("next");
    // This null is the empty line, not an empty queue, as the next pop shows.
    EXPECT_EQ(pop(), "<null>");
    EXPECT_EQ(pop(), "next");
}

TEST_F(ExportQueueFixture, SwitchingExportOffStopsNewLinesButKeepsQueuedOnes)
{
    logExport("while off");
    EXPECT_EQ(exportQueue().size(), 0u);
    ZTGLogger::enableExport(true);
    logExport("queued");
    ZTGLogger::enableExport(false);
    logExport("after off");
    EXPECT_EQ(pop(), "queued");
    EXPECT_EQ(pop(), "<null>");
}

TEST_F(ExportQueueFixture, ALongLineIsCutAt999Characters)
{
    ZTGLogger::enableExport(true);
    const std::string longText(3000, 'y');
    logExport("%s", longText.c_str());
    EXPECT_EQ(pop(), std::string(999, 'y'));
}

TEST_F(ExportQueueFixture, AFullQueueDropsItsOldestLinesAndCountsThem)
{
    // A local queue leaves the shared one alone. With three lines over capacity, "0", "1" and "2"
    // are dropped and "3" is the oldest left.
    ExportQueue queue;
    for (std::size_t i = 0; i < ExportQueue::kCapacity + 3; ++i)
        queue.push(std::to_string(i));
    EXPECT_EQ(queue.size(), ExportQueue::kCapacity);
    EXPECT_EQ(queue.dropped(), 3u);
    EXPECT_EQ(queue.pop(), "3");
}

} // namespace
} // namespace ztg
