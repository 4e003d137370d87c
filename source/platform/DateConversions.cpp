/*
 * Converts dates between OLE day numbers, SYSTEMTIME and struct tm, using days counted from 1970
 * as the common ground. The struct tm conversions to and from OLE dates go through SYSTEMTIME, so
 * they share the range checks made there. The two functions that only copy fields between
 * SYSTEMTIME and struct tm check nothing and cannot report failure.
 */
#include "platform/DateConversions.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace ztg::platform {
namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kOleEpochUnixDays = -25569; // 1899-12-30
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year. For 1970-01-01 this gives year 1969, doy 306 and doe 135080;
    // with era 4 the sum is 719468, which the final subtraction brings to 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil
{
    int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days already passed are taken out before dividing by 365, or the last day of a
    // four-year run would slip into the next year: doe 1460 gives 1459 / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February move back to the calendar year they were taken from in the March-based
    // count.
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// At namespace scope: a function-local constexpr array trips g++ 12's -Wmaybe-uninitialized.
constexpr unsigned kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr unsigned daysInMonth(int64_t y, unsigned m)
{
    return m == 2 && isLeap(y) ? 29 : kDaysInMonth[m - 1];
}

bool validFields(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                 unsigned second, unsigned ms)
{
    // The month is tested before the day because daysInMonth uses month - 1 as an array index.
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour < 24 && minute < 60 && second < 60 && ms < 1000;
}

} // namespace

bool oleTimeToWindowsTime(double date, SYSTEMTIME &out)
{
    // A coarse limit that also refuses NaN and infinity, so the conversions to integer below stay
    // in range. The exact limit is the year check after the calendar date is known.
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return false;
    // Before the epoch the day counts backwards while the time of day still counts forwards.
    int64_t day = static_cast<int64_t>(std::trunc(date));
    // The fraction's size is the time of day on either side of the epoch: -1.25 gives day -1 and
    // 21600000 ms, which is 1899-12-29 06:00.
    int64_t timeMs = std::llround(std::fabs(date - std::trunc(date)) * static_cast<double>(kMsPerDay));
    if (timeMs >= kMsPerDay) { // rounding reached the next midnight
        timeMs -= kMsPerDay;
        day += date < 0 ? -1 : 1;
    }
    const Civil civil = civilFromDays(day + kOleEpochUnixDays);
    if (civil.year < kMinYear || civil.year > kMaxYear)
        return false;
    const int64_t unixDays = day + kOleEpochUnixDays;
    // Adding 7 keeps the remainder from going negative before 1970. Sunday is 0, so day 0 gives 4
    // and day -1 gives 3, a Wednesday.
    const int64_t weekday = ((unixDays % 7) + 7 + 4) % 7; // 1970-01-01 was a Thursday
    out.wYear = static_cast<uint16_t>(civil.year);
    out.wMonth = static_cast<uint16_t>(civil.month);
    out.wDay = static_cast<uint16_t>(civil.day);
    out.wDayOfWeek = static_cast<uint16_t>(weekday);
    out.wHour = static_cast<uint16_t>(timeMs / 3600000);
    out.wMinute = static_cast<uint16_t>(timeMs / 60000 % 60);
    out.wSecond = static_cast<uint16_t>(timeMs / 1000 % 60);
    out.wMilliseconds = static_cast<uint16_t>(timeMs % 1000);
    return true;
}

bool windowsTimeToOleTime(const SYSTEMTIME &t, double &out)
{
    if (!validFields(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds))
        return false;
    const int64_t day = daysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpochUnixDays;
    const int64_t timeMs = ((static_cast<int64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 +
                           t.wMilliseconds;
    const double fraction = static_cast<double>(timeMs) / static_cast<double>(kMsPerDay);
    // For a negative day the fraction is subtracted, so that its size still tells the time: day -1
    // at 06:00 becomes -1.25, not -0.75.
    out = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
    return true;
}

bool oleTimeToCTime(double date, std::tm &out)
{
    SYSTEMTIME st{};
    if (!oleTimeToWindowsTime(date, st))
        return false;
    windowsTimeToCTime(st, out);
    return true;
}

bool cTimeToOleTime(const std::tm &time, double &out)
{
    SYSTEMTIME st{};
    // Tested before the casts to uint16_t, which would wrap a negative value. A leap second
    // (tm_sec 60) passes here, but validFields then refuses it.
    if (time.tm_year + 1900 < kMinYear || time.tm_year + 1900 > kMaxYear || time.tm_mon < 0 ||
        time.tm_mon > 11 || time.tm_mday < 1 || time.tm_hour < 0 || time.tm_min < 0 ||
        time.tm_sec < 0)
        return false;
    cTimeToWindowsTime(time, st);
    return windowsTimeToOleTime(st, out);
}

void windowsTimeToCTime(const SYSTEMTIME &t, std::tm &out)
{
    out = std::tm{};
    out.tm_year = t.wYear - 1900;
    out.tm_mon = t.wMonth - 1;
    out.tm_mday = t.wDay;
    out.tm_hour = t.wHour;
    out.tm_min = t.wMinute;
    out.tm_sec = t.wSecond;
    out.tm_wday = t.wDayOfWeek;
    // The day of the year is counted from 0, so 1 March 2024 gives 31 + 29 + 1 - 1 = 60. With a
    // month outside 1 to 12 it stays 0 and the month table is not read.
    if (t.wMonth >= 1 && t.wMonth <= 12) {
        int yday = 0;
        for (unsigned m = 1; m < t.wMonth; ++m)
            yday += static_cast<int>(daysInMonth(t.wYear, m));
        out.tm_yday = yday + t.wDay - 1;
    }
    // A negative value means that it is not known whether daylight time applies.
    out.tm_isdst = -1;
}

void cTimeToWindowsTime(const std::tm &time, SYSTEMTIME &out)
{
    out.wYear = static_cast<uint16_t>(time.tm_year + 1900);
    out.wMonth = static_cast<uint16_t>(time.tm_mon + 1);
    out.wDayOfWeek = static_cast<uint16_t>(time.tm_wday);
    out.wDay = static_cast<uint16_t>(time.tm_mday);
    out.wHour = static_cast<uint16_t>(time.tm_hour);
    out.wMinute = static_cast<uint16_t>(time.tm_min);
    out.wSecond = static_cast<uint16_t>(time.tm_sec);
    out.wMilliseconds = 0;
}

double unixSecondsToOleDate(double seconds)
{
    // Subtracting the negative constant adds 25569, the OLE date of 1970-01-01: 43200 seconds give
    // 25569.5.
    return seconds / 86400.0 - static_cast<double>(kOleEpochUnixDays);
}

double oleDateToUnixSeconds(double date) { return (date + static_cast<double>(kOleEpochUnixDays)) * 86400.0; }

double oleDateNowUtc()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return unixSecondsToOleDate(static_cast<double>(ms) / 1000.0);
}

} // namespace ztg::platform
