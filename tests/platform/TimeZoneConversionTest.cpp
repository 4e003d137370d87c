/*
 * Checks time zone conversion at three levels: whole dates converted between named zones, the
 * offsets read from a zone file, and the rule string that covers times after the file's table.
 * Most expected values are worked out by hand, while the long sweep takes the C library as its
 * reference. The tests read the system's zone files, so these must be installed. Some tests change
 * the TZ variable, which the whole process shares, so they must not run beside other threads that
 * read it.
 */
#include "platform/DateConversions.h"
#include "platform/PosixTimeZoneRule.h"
#include "platform/TimeZoneConversion.h"
#include "platform/ZoneInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace ztg::platform {
namespace {

// OLE dates count in days, so tolerances are given as parts of this fraction.
constexpr double kSecond = 1.0 / 86400.0;

// Builds the expected dates through the conversion that DateConversionsTest checks. The third
// field, the day of the week, is left at 0, and the result stays 0 if the fields are refused.
double oleDate(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute)
{
    SYSTEMTIME time{year, month, 0, day, hour, minute, 0, 0};
    double date = 0;
    EXPECT_TRUE(windowsTimeToOleTime(time, date));
    return date;
}

// The expectation does not stop the test, so a caller must check for null before it uses the
// result.
std::shared_ptr<const ZoneInfo> zone(const std::string &name)
{
    auto info = ZoneInfo::load("/usr/share/zoneinfo/" + name);
    EXPECT_NE(info, nullptr) << name << " (package tzdata)";
    return info;
}

TEST(TimeZoneConversion, NewYorkIsFiveHoursBehindUtcInJanuaryAndFourInJuly)
{
    struct Case { double newYork, utc; };
    // The third case crosses a year: 22:00 plus 5 hours is 03:00 on 1 January. The last one needs
    // the summer offset of 4 hours long after the listed changes end.
    const Case cases[] = {
        {oleDate(2023, 1, 5, 9, 30), oleDate(2023, 1, 5, 14, 30)},
        {oleDate(2023, 7, 5, 9, 30), oleDate(2023, 7, 5, 13, 30)},
        {oleDate(2023, 12, 31, 22, 0), oleDate(2024, 1, 1, 3, 0)},
        {oleDate(2051, 7, 1, 12, 0), oleDate(2051, 7, 1, 16, 0)}, // beyond the file's table
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(dateConvertTz(c.newYork, "America/New_York", "UTC"), c.utc, kSecond / 10) << c.newYork;
        EXPECT_NEAR(dateConvertTz(c.utc, "UTC", "America/New_York"), c.newYork, kSecond / 10) << c.utc;
    }
    // A quarter of a second must survive the conversion, hence the tighter tolerance of one
    // millisecond.
    const double withMilliseconds = oleDate(2023, 1, 5, 9, 30) + 0.25 * kSecond;
    EXPECT_NEAR(dateConvertTz(withMilliseconds, "America/New_York", "UTC"), oleDate(2023, 1, 5, 14, 30) + 0.25 * kSecond,
                kSecond / 1000);
}

// The repeated 01:30 is read with the summer offset of 4 hours, giving 05:30 UTC; the winter
// offset would give 06:30.
TEST(TimeZoneConversion, ClocksSetBackReadAsTheFirstInstantAndSkippedTimesLandAfterTheGap)
{
    // 2023-11-05 01:30 happens twice in New York (EDT, then EST); 2023-03-12 02:30 never.
    EXPECT_NEAR(dateConvertTz(oleDate(2023, 11, 5, 1, 30), "America/New_York", "UTC"), oleDate(2023, 11, 5, 5, 30),
                kSecond / 10);
    // The skipped 02:30 is read with the offset from before the gap, 5 hours, giving 07:30 UTC.
    // Taken back to New York with the new offset of 4 hours, it becomes 03:30.
    EXPECT_NEAR(dateConvertTz(oleDate(2023, 3, 12, 2, 30), "America/New_York", "UTC"), oleDate(2023, 3, 12, 7, 30),
                kSecond / 10);
    EXPECT_NEAR(dateConvertTz(oleDate(2023, 3, 12, 2, 30), "America/New_York", "America/New_York"),
                oleDate(2023, 3, 12, 3, 30), kSecond / 10);
}

TEST(TimeZoneConversion, UnknownOrUnsafeZoneNamesLeaveTheDateUnchanged)
{
    const double date = oleDate(2023, 1, 5, 9, 30);
    // Each name is tried as source and as target. The comparison is exact, because a refused name
    // must return the very same value and not one that went through a calculation.
    for (const char *name : {static_cast<const char *>(nullptr), "", "Mars/Olympus_Mons", "../../../etc/passwd",
                             "/etc/localtime", "America/New York", "America//../New_York"}) {
        EXPECT_EQ(dateConvertTz(date, name, "UTC"), date) << (name ? name : "null");
        EXPECT_EQ(dateConvertTz(date, "UTC", name), date) << (name ? name : "null");
    }
}

// The C library's reading of the same zone files is the reference.
TEST(TimeZoneConversion, OffsetsMatchTheCLibraryFrom1970To2060)
{
    const char *zones[] = {"America/New_York", "Europe/London", "Australia/Sydney", "Australia/Lord_Howe",
                           "Asia/Kolkata", "America/Sao_Paulo", "Pacific/Apia", "Europe/Moscow", "Africa/Casablanca"};
    const char *savedTz = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether TZ was set at all.
    const std::string saved = savedTz ? savedTz : "";
    for (const char *name : zones) {
        auto info = zone(name);
        ASSERT_NE(info, nullptr);
        setenv("TZ", name, 1);
        // localtime_r need not look at TZ again by itself, so the C library is told to reload the
        // zone.
        tzset();
        int mismatches = 0;
        // The sweep ends at 2060-01-01. The extra 3607 seconds in each step move the time of day
        // along, so samples do not all fall at one hour. Three mismatches end a zone's sweep to
        // keep the output short.
        for (int64_t t = 0; t < 2840140800LL && mismatches < 3; t += 86400 * 5 + 3607) {
            std::tm local{};
            const time_t asTime = static_cast<time_t>(t);
            ASSERT_NE(localtime_r(&asTime, &local), nullptr);
            if (info->offsetAt(t) != local.tm_gmtoff) {
                ++mismatches;
                ADD_FAILURE() << name << " at " << t << ": " << info->offsetAt(t) << " vs " << local.tm_gmtoff;
            }
            const int64_t wall = t + info->offsetAt(t);
            const int64_t back = info->toUtc(wall);
            // A repeated wall time has two instants and toUtc may return the other one, so the
            // wall times are compared and not back with t.
            EXPECT_EQ(back + info->offsetAt(back), wall) << name << " at " << t;
        }
    }
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Kolkata is 5:30 ahead of UTC, so noon there is 06:30 UTC; noon in New York in July is 16:00 UTC,
// which is 21:30 in Kolkata.
TEST(TimeZoneConversion, LocalIsTheZoneThatTzNames)
{
    setenv("TZ", "Asia/Kolkata", 1);
    const double date = oleDate(2023, 7, 5, 12, 0);
    EXPECT_NEAR(dateConvertTz(date, "Local", "UTC"), oleDate(2023, 7, 5, 6, 30), kSecond / 10);
    EXPECT_NEAR(dateConvertTz(date, "America/New_York", "Local"), oleDate(2023, 7, 5, 21, 30), kSecond / 10);
    unsetenv("TZ");
}

TEST(TimeZoneConversion, DatesBeforeTheEpochKeepTheirTimeOfDay)
{
    // -1.25 is 1899-12-29 06:00; in New York (LMT then EST, -5h) it is 11:00 UTC.
    const double utc = dateConvertTz(-1.25, "America/New_York", "UTC");
    // Adding 5/24 straight to -1.25 would give -1.0417, which reads as 01:00. The date has to
    // become about -1.4583, whose fraction is 11:00.
    SYSTEMTIME time{};
    ASSERT_TRUE(oleTimeToWindowsTime(utc, time));
    EXPECT_EQ(time.wDay, 29);
    EXPECT_EQ(time.wHour, 11);
}

TEST(PosixTimeZoneRule, ReadsTheRulesOfZoneFileFooters)
{
    const int64_t january = 1673000000; // 2023-01-06
    const int64_t july = 1688600000;    // 2023-07-06
    struct Case { const char *rule; int32_t january, july; };
    // POSIX rules count hours west of Greenwich, so EST5 is -5 hours and <+0330>-3:30 is +12600
    // seconds. In the all-year case, daylight time ends on day 365 at 25:00 by its own clock,
    // which is midnight in standard time, just when it starts again.
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600, -4 * 3600},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 11 * 3600, 10 * 3600},
        {"<+0330>-3:30", 12600, 12600},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", -3 * 3600, -2 * 3600},
        {"EST5EDT4,0/0,J365/25", -4 * 3600, -4 * 3600}, // daylight time all year
        {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, 3600},        // negative daylight saving
        {"CST6CDT", -6 * 3600, -5 * 3600},               // no dates: the United States' rule
    };
    for (const Case &c : cases) {
        const auto rule = PosixTimeZoneRule::parse(c.rule);
        ASSERT_TRUE(rule) << c.rule;
        EXPECT_EQ(rule->offsetAt(january), c.january) << c.rule;
        EXPECT_EQ(rule->offsetAt(july), c.july) << c.rule;
    }
    // Each string breaks one point of the grammar, such as a missing offset, a name of two
    // letters, month 13, a start without an end, trailing text, an open bracket, day J0 (J days
    // start at 1) or week 6 (5 means the last).
    for (const char *bad : {"", "EST", "AB5", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "EST5EDT,M3.2.0,M11.1.0x",
                            "<+03-3", "EST999", "EST5EDT,J0,J365", "EST5EDT,M3.6.0,M11.1.0"})
        EXPECT_FALSE(PosixTimeZoneRule::parse(bad)) << bad;
}

TEST(ZoneInfo, RefusesMalformedZoneFilesWithoutReadingPastThem)
{
    std::ifstream file("/usr/share/zoneinfo/America/New_York", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    // The unchanged bytes must parse, or the refusals below would prove nothing.
    ASSERT_TRUE(ZoneInfo::parse(bytes));
    // A step of 7 does not line up with 4 or 8 byte entries, so the cuts also fall inside numbers.
    // The cut that drops only the last byte is left out.
    for (std::size_t length = 0; length < bytes.size() - 1; length += 7)
        EXPECT_FALSE(ZoneInfo::parse(bytes.substr(0, length))) << length;
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_FALSE(ZoneInfo::parse(badMagic));
    std::string hugeCount = bytes;
    // Counts are stored with the high byte first, so this claims at least 2130706432 entries, far
    // more than the file can hold.
    hugeCount[32] = '\x7f'; // timecnt of the first header
    EXPECT_FALSE(ZoneInfo::parse(hugeCount));
}

} // namespace
} // namespace ztg::platform
