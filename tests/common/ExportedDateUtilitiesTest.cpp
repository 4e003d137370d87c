/*
 * Tests the exported static helpers: conversions among OLE dates, SYSTEMTIME and struct tm, and
 * the atomic increment and decrement. Each conversion's result is fed to the next, so that a round
 * trip must return to the starting date. Bad input is reported by a false result, or ignored where
 * the function is called without one.
 */
#include "CZTGDateUtils.h"
#include "ZTGAtomic.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportedDateUtilities, ForwardTheCalendarConversions)
{
    SYSTEMTIME time{};
    ASSERT_TRUE(CZTGDateUtils::OleTimeToWindowsTime(44931.396006944, &time));
    EXPECT_EQ(time.wYear, 2023);
    EXPECT_EQ(time.wMonth, 1);
    EXPECT_EQ(time.wDay, 5);
    // The fraction 0.396006944 is 34214.99996 seconds, so the conversion has to round to reach
    // 09:30:15 and not stop at second 14.
    EXPECT_EQ(time.wSecond, 15);
    double date = 0;
    ASSERT_TRUE(CZTGDateUtils::WindowsTimeToOleTime(&time, &date));
    EXPECT_NEAR(date, 44931.396006944, 1e-8);

    struct tm calendar{};
    ASSERT_TRUE(CZTGDateUtils::OleTimeToCTime(45351.5, &calendar));
    // struct tm counts years from 1900 and months from 0, so 124 and 1 mean February 2024.
    // SYSTEMTIME counts months from 1, hence the 2 further down.
    EXPECT_EQ(calendar.tm_year, 124);
    EXPECT_EQ(calendar.tm_mon, 1);
    EXPECT_EQ(calendar.tm_mday, 29);
    EXPECT_EQ(calendar.tm_hour, 12);
    ASSERT_TRUE(CZTGDateUtils::CTimeToOleTime(&calendar, &date));
    EXPECT_NEAR(date, 45351.5, 1e-9);
    SYSTEMTIME fromCalendar{};
    CZTGDateUtils::CTimeToWindowsTime(&calendar, &fromCalendar);
    EXPECT_EQ(fromCalendar.wMonth, 2);
    struct tm back{};
    CZTGDateUtils::WindowsTimeToCTime(&fromCalendar, &back);
    EXPECT_EQ(back.tm_mday, 29);
    EXPECT_FALSE(CZTGDateUtils::OleTimeToWindowsTime(1e300, &time));
}

TEST(ExportedDateUtilities, NullPointersAreRefusedNotFollowed)
{
    SYSTEMTIME time{};
    struct tm calendar{};
    double date = 0;
    EXPECT_FALSE(CZTGDateUtils::OleTimeToWindowsTime(1.0, nullptr));
    EXPECT_FALSE(CZTGDateUtils::WindowsTimeToOleTime(nullptr, &date));
    EXPECT_FALSE(CZTGDateUtils::WindowsTimeToOleTime(&time, nullptr));
    EXPECT_FALSE(CZTGDateUtils::OleTimeToCTime(1.0, nullptr));
    EXPECT_FALSE(CZTGDateUtils::CTimeToOleTime(nullptr, &date));
    EXPECT_FALSE(CZTGDateUtils::CTimeToOleTime(&calendar, nullptr));
    CZTGDateUtils::WindowsTimeToCTime(nullptr, &calendar);
    CZTGDateUtils::CTimeToWindowsTime(&calendar, nullptr);
    // The refused calls that were given this variable must not have written to it.
    EXPECT_EQ(date, 0);
}

TEST(ExportedDateUtilities, InterlockedStepsReturnTheValueBeforeTheStep)
{
    volatile uint32_t counter = 5;
    // The old value comes back, unlike the Win32 InterlockedIncrement, which returns the new one.
    EXPECT_EQ(ZTGAtomic::InterlockedInc(counter), 5u);
    EXPECT_EQ(counter, 6u);
    EXPECT_EQ(ZTGAtomic::InterlockedDec(counter), 6u);
    EXPECT_EQ(counter, 5u);
    volatile uint32_t zero = 0;
    EXPECT_EQ(ZTGAtomic::InterlockedDec(zero), 0u);
    EXPECT_EQ(zero, 0xFFFFFFFFu) << "the counter wraps as an unsigned 32-bit number";
}

} // namespace
