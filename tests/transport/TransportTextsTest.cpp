// The texts the transport reads: server addresses, open options and UTC timestamps.
#include "transport/CUTCTimestamp.h"
#include "transport/OpenOptions.h"
#include "transport/ServerUrl.h"


#include <gtest/gtest.h>

namespace ztg::transport {
namespace {

// Runs the parser over a table of texts. The ports 0 and 65536 lie just outside the valid range of
// 1 to 65535. Brackets are stripped from an IPv6 host, and without them "::1:80" is refused, since
// nothing marks where the address ends. The rows with line breaks and tabs keep control characters
// out of the host.
TEST(ServerUrlTest, AcceptsTcpTlsAndBareFormsOnly)
{
    const struct
    {
        const char *text;
        bool valid;
        bool tls;
        const char *host;
        const char *port;
    } cases[] = {
        {"tcp://trade.example:7000", true, false, "trade.example", "7000"},
        {"tls://10.0.0.1:443/", true, true, "10.0.0.1", "443"},
        {"[::1]:9000", true, false, "::1", "9000"},
        {"localhost:1", true, false, "localhost", "1"},
        {"http://x:80", false, false, "", ""},
        {"tcp://x", false, false, "", ""},
        {"tcp://x:0", false, false, "", ""},
        {"tcp://x:65536", false, false, "", ""},
        {"tcp://:80", false, false, "", ""},
        {"tcp://a b:80", false, false, "", ""},
        {"tcp://a\r\nX-Injected: 1\r\n:80", false, false, "", ""},
        {"tcp://a\nb:80", false, false, "", ""},
        {"tls://a\tb:80", false, false, "", ""},
        {"::1:80", false, false, "", ""},
        {nullptr, false, false, "", ""},
    };
    for (const auto &c : cases) {
        const auto url = ServerUrl::parse(c.text);
        // Must be an assertion that stops the test, because the lines below dereference url. The
        // conditional keeps the null row from being streamed as a C string.
        ASSERT_EQ(url.has_value(), c.valid) << (c.text ? c.text : "null");
        if (!c.valid)
            continue;
        EXPECT_EQ(url->tls, c.tls);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
    }
}

TEST(ServerUrlTest, LoopbackIsTheHostItselfNotWhatItResolvesTo)
{
    for (const char *local : {"tcp://127.0.0.1:1", "tcp://127.8.9.10:1", "[::1]:1", "localhost:1"})
        EXPECT_TRUE(ServerUrl::parse(local)->hasLoopbackHost()) << local;
    for (const char *remote : {"tcp://10.0.0.1:1", "tcp://trade.example:1", "tcp://localhost.example:1", "[::2]:1"})
        EXPECT_FALSE(ServerUrl::parse(remote)->hasLoopbackHost()) << remote;
}

TEST(OpenOptionsTest, ReadsExtraPinSidAndTokenKey)
{
    // The PIN stays text, so the leading zeros of 0042 survive, and the extra codes keep the order
    // they were given in.
    const OpenOptions usual = OpenOptions::parse("EXTRA=3,139,9,5;TokenKeyRequired=true;PIN=0042");
    EXPECT_EQ(usual.extraCodes, (std::vector<std::string>{"3", "139", "9", "5"}));
    EXPECT_TRUE(usual.tokenKeyRequired);
    EXPECT_EQ(usual.pin, "0042");
    EXPECT_FALSE(usual.sessionId);

    // The empty item between the two semicolons is skipped, and the unknown key is kept in others,
    // which therefore holds one entry.
    const OpenOptions join = OpenOptions::parse("SID=S1001;;Other=1");
    EXPECT_EQ(join.sessionId, "S1001");
    EXPECT_FALSE(join.tokenKeyRequired);
    EXPECT_EQ(join.others.size(), 1u);
    EXPECT_EQ(OpenOptions::parse("PIN=").pin, ""); // an empty PIN is still a PIN
    EXPECT_TRUE(OpenOptions::parse(nullptr).extraCodes.empty());
}

TEST(CUTCTimestampTest, ReadsFixTimestampsAndRefusesOthers)
{
    // OLE dates count days from 1899-12-30: 2024-01-05 is day 45296.
    constexpr double kDay = 45296.0;
    constexpr double kSecondsPerDay = 86400.0;
    // A millisecond as a fraction of a day, about 1.16e-8. The comparisons allow a tenth of it,
    // far more than the rounding of a double near 45296.
    constexpr double kOneMillisecond = 1.0 / (kSecondsPerDay * 1000.0);
    // 09:30:15.250 is 34215.25 seconds, or about 0.39601 of a day.
    EXPECT_NEAR(CUTCTimestamp("20240105-09:30:15.250").toVariantTime(), kDay + (9 * 3600 + 30 * 60 + 15.25) / kSecondsPerDay,
                kOneMillisecond / 10);
    EXPECT_NEAR(CUTCTimestamp("20240105-09:30:15").toVariantTime(), kDay + (9 * 3600 + 30 * 60 + 15) / kSecondsPerDay,
                kOneMillisecond / 10);
    // In turn: nothing at all, other separators, month 13, hour 25 and a letter in the seconds.
    // Each converts to exactly 0.0, which as an OLE date is also midnight of 1899-12-30, so
    // isValid is what tells a bad text from a date.
    for (const char *bad : {"", "2024-01-05 09:30:15", "20241305-09:30:15", "20240105-25:00:00", "20240105-09:30:1x"}) {
        EXPECT_FALSE(CUTCTimestamp(bad).isValid()) << bad;
        EXPECT_EQ(CUTCTimestamp(bad).toVariantTime(), 0.0) << bad;
    }
    EXPECT_EQ(CUTCTimestamp(nullptr).toVariantTime(), 0.0);
}

} // namespace
} // namespace ztg::transport
