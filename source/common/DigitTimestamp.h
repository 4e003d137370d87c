#pragma once
// The all-digit timestamps of server payloads: MMDDYYYYHHMMSS, or with exactly 17 digits
// MMDDYYYYHHMMSSmmm (milliseconds). Pure: any thread.
#include <optional>
#include <string>

namespace ztg {

/// The OLE date of an all-digit timestamp; 0.0 for a null text, fewer than 14 characters,
/// any character that is not an ASCII digit, or fields that form no date (month 13).
/// Digits after the fourteenth are ignored unless there are exactly 17.
double parseDigitTimestamp(const char *text);

/// The fourteen-digit MMDDYYYYHHMMSS text of an OLE date (seconds rounded as the date
/// conversions round them); none for a date outside the years 100 to 9999.
std::optional<std::string> formatDigitTimestamp(double oleDate);

} // namespace ztg
