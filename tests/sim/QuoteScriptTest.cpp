// The lines of a quotes script: prices, ticks and waits read whole, and every malformed
// line refused with a reason rather than half read.
#include "book/QuoteScript.h"

#include <gtest/gtest.h>

namespace ztg::sim {
namespace {

TEST(QuoteScriptTest, ReadsPricesTicksAndWaits)
{
    std::string error;
    const std::optional<QuoteLine> price = parseQuoteLine("  1 1.08600\t1.08615 ", error);
    ASSERT_TRUE(price) << error;
    EXPECT_EQ(price->kind, QuoteLine::Kind::Price);
    EXPECT_EQ(price->offerId, "1");
    EXPECT_DOUBLE_EQ(price->bid, 1.086);
    EXPECT_DOUBLE_EQ(price->ask, 1.08615);

    const std::optional<QuoteLine> oneTick = parseQuoteLine("tick", error);
    ASSERT_TRUE(oneTick);
    EXPECT_EQ(oneTick->kind, QuoteLine::Kind::Tick);
    EXPECT_EQ(oneTick->count, 1);
    EXPECT_EQ(parseQuoteLine("tick 25", error)->count, 25);

    const std::optional<QuoteLine> wait = parseQuoteLine("wait 0", error);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->kind, QuoteLine::Kind::Wait);
    EXPECT_EQ(wait->count, 0);
}

TEST(QuoteScriptTest, LinesThatSayNothingGiveNothingAndNoError)
{
    for (const char *line : {"", "   ", "# a comment", "#1 1.1 1.2"}) {
        std::string error = "stale";
        EXPECT_FALSE(parseQuoteLine(line, error)) << line;
        EXPECT_EQ(error, "") << line;
    }
}

TEST(QuoteScriptTest, MalformedLinesAreRefusedWithAReason)
{
    constexpr const char *kMalformed[] = {
        "1 1.1",               // no ask
        "1 1.1 1.2 1.3",       // a word too many
        "1 abc 1.2",           // not a number
        "1 1.1x 1.2",          // a number not whole
        "1 1.2 1.1",           // bid above ask
        "1 0 1.1",             // no bid
        "1 -1 1.1",            // negative
        "1 nan 1.1",           // not finite
        "1 1.1 inf",           // not finite
        "1 1e999 1e999",       // out of range
        "tick 0",              // no step
        "tick -3",             //
        "tick 1000001",        // too many
        "tick 2 3",            // a word too many
        "tick many",           //
        "wait",                // no time
        "wait -1",             //
        "wait 3600001",        // over an hour
        "wait 99999999999999", // out of range
    };
    for (const char *line : kMalformed) {
        std::string error;
        EXPECT_FALSE(parseQuoteLine(line, error)) << line;
        EXPECT_NE(error, "") << line;
    }
}

} // namespace
} // namespace ztg::sim
