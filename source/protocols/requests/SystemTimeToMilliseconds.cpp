#include "protocols/requests/SystemTimeToMilliseconds.h"

namespace ztg {
namespace {

bool inRange(const SYSTEMTIME &t)
{
    return t.wMilliseconds <= 999 && t.wSecond <= 59 && t.wMinute <= 59 && t.wHour <= 23 &&
           t.wMonth >= 1 && t.wMonth <= 12 && t.wDay <= 31 && t.wDayOfWeek <= 6 &&
           t.wYear >= 1601 && t.wYear <= 30827;
}

// Day number counted from 1 January 1601 as day 0. The year is taken to start in March
// (January and February count as months 13 and 14 of the year before), so the leap day
// falls at the end of the year and the month lengths follow one linear rule.
int64_t dayNumber(const SYSTEMTIME &t)
{
    const bool januaryOrFebruary = t.wMonth <= 2;
    const int64_t y = januaryOrFebruary ? t.wYear - 1 : t.wYear;
    const int64_t m = januaryOrFebruary ? t.wMonth + 13 : t.wMonth + 1;
    return 36525 * y / 100 - 3 * (y / 100 + 1) / 4 + 1959 * m / 64 + t.wDay - 584817;
}

} // namespace

bool systemTimeToMilliseconds(const SYSTEMTIME &time, uint64_t &out)
{
    // Day 0 of January 1601, which the range check lets through, is the one day before
    // the count starts.
    const int64_t days = inRange(time) ? dayNumber(time) : -1;
    if (days < 0)
        return false;
    const uint64_t hours = static_cast<uint64_t>(days) * 24 + time.wHour;
    const uint64_t seconds = (hours * 60 + time.wMinute) * 60 + time.wSecond;
    out = seconds * 1000 + time.wMilliseconds;
    return true;
}

} // namespace ztg
