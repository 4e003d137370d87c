/*
 * Checks parseDigitTimestamp and formatDigitTimestamp, which convert between strings of digits and
 * OLE dates held as doubles (days, with the time of day as a fraction). Failure differs by
 * direction: parsing answers 0.0, while formatting answers an empty optional.
 */
#include "common/DigitTimestamp.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

// 09:30:15 is 34215 seconds, and 34215 / 86400 gives the fraction 0.396006944 used below.
constexpr double kFiveJanuary2023At093015 = 44931.0 + (9 * 3600 + 30 * 60 + 15) / 86400.0;
constexpr double kMillisecond = 1.0 / 86400000.0;

TEST(DigitTimestamp, ReadsMonthDayYearHourMinuteSecond)
{
    EXPECT_NEAR(parseDigitTimestamp("01052023093015"), 44931.396006944, 1e-9);
    EXPECT_NEAR(parseDigitTimestamp("01052023093015"), kFiveJanuary2023At093015, 1e-12);
    EXPECT_NEAR(parseDigitTimestamp("02292024000000"), 45351.0, 1e-12);
}

TEST(DigitTimestamp, SeventeenDigitsAddMillisecondsAndOtherLengthsIgnoreTheRest)
{
    EXPECT_NEAR(parseDigitTimestamp("01052023093015250"), kFiveJanuary2023At093015 + 250 * kMillisecond, 1e-10);
    for (const char *text : {"010520230930152", "0105202309301525", "010520230930152500"})
        EXPECT_NEAR(parseDigitTimestamp(text), kFiveJanuary2023At093015, 1e-12) << text;
}

TEST(DigitTimestamp, AnythingButAnAllDigitDateGivesZero)
{
    // The list covers null, empty, 13 digits, a non-digit in several places, month 13, 30 February
    // and hour 25.
    for (const char *text : {static_cast<const char *>(nullptr), "", "0105202309301", " 1052023093015",
                             "01052023 93015", "-1052023093015", "0105202309.015", "01052023093015x",
                             "13052023093015", "02302023093015", "01052023253015"})
        EXPECT_EQ(parseDigitTimestamp(text), 0.0) << (text ? text : "null");
}

TEST(DigitTimestamp, FormatsAnOleDateAsMonthDayYearHourMinuteSecondAndRefusesOutOfRange)
{
    EXPECT_EQ(formatDigitTimestamp(kFiveJanuary2023At093015), "01052023093015");
    EXPECT_EQ(formatDigitTimestamp(parseDigitTimestamp("12312099235959")), "12312099235959");
    // OLE dates run from about -657434 (year 100) to 2958465 (end of 9999), so these two fall
    // outside on either side.
    EXPECT_EQ(formatDigitTimestamp(-700000.0), std::nullopt);
    EXPECT_EQ(formatDigitTimestamp(3000000.0), std::nullopt);
}

} // namespace
} // namespace ztg
