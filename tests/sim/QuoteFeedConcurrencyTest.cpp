// The quotes feed reads a running server's prices from a descriptor on its own thread:
// lines split across writes are joined, a last line without its line feed still counts,
// a malformed line is skipped, and the feed stops whether or not its input ended.
#include "QuoteFeed.h"
#include "SimServer.h"
#include "sim/BookFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ztg::sim::testing {
namespace {

void writeAll(int fd, const std::string &text)
{
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

bool eurUsdIs(const SimServer &server, double bid, double ask)
{
    return server.waitUntil([&] {
        const BookOffer offer = server.bookSnapshot().offers.at(0);
        return offer.bid == bid && offer.ask == ask;
    });
}

// A running server over the small book, and a pipe whose reading end a feed takes.
class QuoteFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.start();
        ASSERT_EQ(pipe(ends), 0);
    }
    void TearDown() override
    {
        close(ends[1]);
        server.stop();
    }

    SimServer server{bookData()};
    int ends[2] = {-1, -1};
};

TEST_F(QuoteFeedTest, JoinsSplitLinesSkipsMalformedOnesAndTakesALastLineWithoutItsLineFeed)
{
    QuoteFeed feed(server, ends[0]);
    writeAll(ends[1], "1 1.2000");
    writeAll(ends[1], "0 1.20020\n");
    EXPECT_TRUE(eurUsdIs(server, 1.2, 1.2002));
    writeAll(ends[1], "1 1.3 1.2\n# a comment\n1 1.30000 1.30020");
    close(ends[1]);
    ends[1] = -1;
    EXPECT_TRUE(eurUsdIs(server, 1.3, 1.3002)) << "the bid above the ask was skipped, the last line taken";
}

TEST_F(QuoteFeedTest, StopsWhileItsInputStaysOpen)
{
    QuoteFeed feed(server, ends[0]);
    writeAll(ends[1], "1 1.4 1.4002\nwait 3600000\n1 1.5 1.5002\n");
    ASSERT_TRUE(eurUsdIs(server, 1.4, 1.4002)); // the feed is in the hour's wait now
} // the feed's destructor ends the wait and returns

} // namespace
} // namespace ztg::sim::testing
