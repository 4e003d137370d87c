#pragma once
// Calendar conversions between OLE automation dates (days since 1899-12-30, the fraction
// is the time of day; before the epoch the fraction still counts forward from midnight),
// SYSTEMTIME and struct tm (year from 1900, month from 0). Times are rounded to the
// nearest millisecond. Accepted years: 100 to 9999. Each returns false (and leaves its
// output untouched) for a value out of range. Pure functions: any thread.
#include "ZTGTypes.h"

#include <ctime>

namespace ztg::platform {

bool oleTimeToWindowsTime(double date, SYSTEMTIME &out);
bool windowsTimeToOleTime(const SYSTEMTIME &time, double &out);
bool oleTimeToCTime(double date, std::tm &out);
bool cTimeToOleTime(const std::tm &time, double &out);
void windowsTimeToCTime(const SYSTEMTIME &time, std::tm &out);
void cTimeToWindowsTime(const std::tm &time, SYSTEMTIME &out);

/// The current UTC time as an OLE date.
double oleDateNowUtc();
/// Seconds since 1970-01-01 UTC to an OLE date, and back.
double unixSecondsToOleDate(double seconds);
double oleDateToUnixSeconds(double date);

} // namespace ztg::platform
