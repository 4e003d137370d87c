/*
 * Converts known moments between OLE dates, SYSTEMTIME fields and Unix seconds, and checks that
 * impossible fields and dates are refused.
 */
#include "platform/DateConversions.h"

#include <gtest/gtest.h>

namespace ztg::platform {
namespace {

TEST(DateConversions, RoundTripsThroughSystemTime)
{
    struct Case { double date; uint16_t y, mo, d, h, mi, s, ms, wd; };
    // An OLE date counts days from 1899-12-30. Below zero the fraction still runs forward, so
    // -1.25 is one day back plus a quarter of a day: 12-29 at 06:00.
    const Case cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0, 0, 6},
        {45296.3958333333, 2024, 1, 5, 9, 30, 0, 0, 5},
        {45351.0, 2024, 2, 29, 0, 0, 0, 0, 4},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0, 5},
        {2.5, 1900, 1, 1, 12, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SYSTEMTIME st{};
        ASSERT_TRUE(oleTimeToWindowsTime(c.date, st)) << c.date;
        EXPECT_EQ(st.wYear, c.y) << c.date;
        EXPECT_EQ(st.wMonth, c.mo) << c.date;
        EXPECT_EQ(st.wDay, c.d) << c.date;
        EXPECT_EQ(st.wHour, c.h) << c.date;
        EXPECT_EQ(st.wMinute, c.mi) << c.date;
        EXPECT_EQ(st.wSecond, c.s) << c.date;
        EXPECT_EQ(st.wMilliseconds, c.ms) << c.date;
        EXPECT_EQ(st.wDayOfWeek, c.wd) << c.date;
        double back = 0;
        ASSERT_TRUE(windowsTimeToOleTime(st, back));
        EXPECT_NEAR(back, c.date, 1e-8) << c.date;
    }
}

TEST(DateConversions, RefusesOutOfRangeFields)
{
    // The third field is the day of the week, so this is day 1 of month 13; the next value is 29
    // February of a year without one.
    SYSTEMTIME st{2024, 13, 0, 1, 0, 0, 0, 0};
    // The 7 shows that a refused conversion leaves its output alone.
    double out = 7;
    EXPECT_FALSE(windowsTimeToOleTime(st, out));
    st = {2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(windowsTimeToOleTime(st, out));
    EXPECT_EQ(out, 7);
    SYSTEMTIME untouched{};
    EXPECT_FALSE(oleTimeToWindowsTime(1e300, untouched));
}

TEST(DateConversions, UnixSecondsMatchOleDates)
{
    // 45296.39583 less the 25569 days up to 1970 is 19727.39583 days, or 1704447000 seconds.
    EXPECT_NEAR(unixSecondsToOleDate(1704447000.0), 45296.3958333333, 1e-9);
    EXPECT_NEAR(oleDateToUnixSeconds(25569.0), 0.0, 1e-6);
}

} // namespace
} // namespace ztg::platform
