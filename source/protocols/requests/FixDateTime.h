#pragma once
// Dates and times as the messages carry them, read into OLE automation dates (UTC).
// Pure functions: any thread.
#include "ZTGTypes.h"

#include <string>

namespace ztg {

/// A FIX date text YYYYMMDD and time text HH:MM:SS (milliseconds 0). Each two- or
/// four-character piece reads as a decimal number the way atoi reads it (leading blanks
/// skipped, stops at the first non-digit, nothing readable is 0). A null date, or one
/// shorter than 8 characters, gives 0.0; a null time, or one shorter than 8 characters,
/// reads as 00:00:00. Fields that make no calendar date (month 13, day 0) give 0.0.
DATE fixDateTimeToOleDate(const char *date, const char *time);

/// A combined FIX timestamp YYYYMMDD-HH:MM:SS: the date from its start and the time from
/// position 9, which is read only when the text reaches that far.
DATE fixTimestampToOleDate(const char *timestamp);

/// Seconds since 1970-01-01 00:00:00 UTC, truncated to whole seconds. Below 1.0, and for
/// values that are not finite, 0.0.
DATE utcSecondsToOleDate(double seconds);

/// The date's calendar fields written with format, which takes the year, month, day,
/// hour, minute and second as ints in that order (it may leave the last ones out). ""
/// for a date out of the calendar's range.
std::string formatCalendarDate(DATE date, const char *format);

} // namespace ztg
