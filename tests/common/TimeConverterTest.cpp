/*
 * Checks zone names and conversions on dates held as a double, where 1.0 is a day and the fraction
 * is the time of day. Results that involve a shift are compared within a tenth of a second, while
 * dates that must come back unchanged are compared exactly.
 */
#include "common/Ref.h"
#include "common/TimeConverter.h"
#include "platform/DateConversions.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kJanuary5At0930 = 44931.0 + 9.5 / 24;

TEST(TimeConverter, EachZoneCodeNamesItsZone)
{
    const std::string server = "Europe/London";
    EXPECT_STREQ(TimeConverter::zoneName(UTC, server), "UTC");
    EXPECT_STREQ(TimeConverter::zoneName(Local, server), "Local");
    EXPECT_STREQ(TimeConverter::zoneName(EST, server), "America/New_York");
    EXPECT_STREQ(TimeConverter::zoneName(Server, server), "Europe/London");
    EXPECT_STREQ(TimeConverter::zoneName(Server, ""), "");
    EXPECT_EQ(TimeConverter::zoneName(static_cast<ZTGTimeZone>(7), server), nullptr);
}

TEST(TimeConverter, ConvertsBetweenEasternServerAndUtc)
{
    Ref<TimeConverter> converter = makeRef<TimeConverter>();
    EXPECT_NEAR(converter->convert(kJanuary5At0930, EST, UTC), kJanuary5At0930 + 5.0 / 24, kSecond / 10);
    // 181 days later New York is four hours behind UTC instead of five, so the offset has to come
    // from the date being converted.
    EXPECT_NEAR(converter->convert(kJanuary5At0930 + 181, EST, UTC), kJanuary5At0930 + 181 + 4.0 / 24, kSecond / 10)
        << "July: daylight saving";

    EXPECT_EQ(converter->convert(kJanuary5At0930, Server, UTC), kJanuary5At0930) << "no server zone before login";
    converter->setServerTimeZone("Asia/Tokyo");
    EXPECT_EQ(converter->serverTimeZone(), "Asia/Tokyo");
    // Tokyo is nine hours ahead of UTC and New York five behind in January: 9 + 5 = 14 hours.
    EXPECT_NEAR(converter->convert(kJanuary5At0930, Server, EST), kJanuary5At0930 - 14.0 / 24, kSecond / 10);
    // An unknown zone code returns the date as it came in.
    EXPECT_EQ(converter->convert(kJanuary5At0930, static_cast<ZTGTimeZone>(7), UTC), kJanuary5At0930);
    converter->setServerTimeZone(nullptr);
    EXPECT_EQ(converter->serverTimeZone(), "");
}

} // namespace
} // namespace ztg
