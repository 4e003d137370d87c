#pragma once
// Reads the result sets of the commission command (159) and the calendar command (160)
// into raw records: row 0 is the status row and is skipped, every further row is one
// record filled by column; unknown columns are ignored, bad numbers become 0. Pure:
// any thread.
#include "calculators/commissions/RawCommissionRecords.h"

#include <vector>

namespace ztg {

std::vector<RawCommission> parseRawCommissions(const char *resultSet);
std::vector<RawDiscountCommissionCalendar> parseRawDiscountCalendars(const char *resultSet);

} // namespace ztg
