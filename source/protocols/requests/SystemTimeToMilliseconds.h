#pragma once
// Calendar time to a count of milliseconds since 1 January 1601 (Gregorian), for
// differences between server times. Pure function: any thread.
#include "ZTGTypes.h"

#include <cstdint>

namespace ztg {

/// False (out untouched) unless every field is in range: milliseconds 0-999, seconds and
/// minutes 0-59, hours 0-23, month 1-12, day 0-31 (not checked against the month), day
/// of week 0-6, year 1601-30827.
bool systemTimeToMilliseconds(const SYSTEMTIME &time, uint64_t &out);

} // namespace ztg
