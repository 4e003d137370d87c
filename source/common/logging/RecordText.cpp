/*
 * Turns doubles and OLE dates into record text without going through a stream. Both double forms
 * use std::to_chars, which ignores locales, to fill a stack buffer that one helper then appends.
 * The date forms first split the date into calendar fields and append those as plain integers,
 * which is why nothing is zero-padded.
 */
#include "common/logging/RecordText.h"

#include "platform/DateConversions.h"

#include <limits>
#include <system_error>

namespace ztg {
namespace {

// The longest "%f" text of a double: sign, every integer digit of the largest one, the
// point and six decimals.
constexpr std::size_t kLongestFixed = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + 6;
constexpr int kSignificantDigits = 6;
constexpr int kFixedDecimals = 6;

template <std::size_t N>
void appendChars(RecordText &text, const char (&digits)[N], std::to_chars_result written)
{
    // After a failed conversion the buffer's contents are unspecified, so nothing is appended.
    if (written.ec == std::errc())
        text << std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

// A date out of range reads as all fields 0.
SYSTEMTIME fieldsOf(DATE date)
{
    SYSTEMTIME time{};
    platform::oleTimeToWindowsTime(date, time);
    return time;
}

} // namespace

RecordText &RecordText::operator<<(double value)
{
    char digits[32];
    appendChars(*this, digits,
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, kSignificantDigits));
    return *this;
}

RecordText &RecordText::appendFixed(double value)
{
    // For an IEEE double kLongestFixed is 1 + 308 + 1 + 1 + 6 = 317, so even the largest value
    // fits.
    char digits[kLongestFixed + 8];
    appendChars(*this, digits,
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, kFixedDecimals));
    return *this;
}

// 5 March 2024, 09:07:03.045 reads 3/5/2024 9:7:3'45.
void appendMonthFirstDateTime(RecordText &text, DATE date)
{
    const SYSTEMTIME t = fieldsOf(date);
    text << t.wMonth << '/' << t.wDay << '/' << t.wYear << ' ' << t.wHour << ':' << t.wMinute << ':' << t.wSecond
         << '\'' << t.wMilliseconds;
}

void appendTimeFirstDateTime(RecordText &text, DATE date)
{
    const SYSTEMTIME t = fieldsOf(date);
    text << t.wHour << ':' << t.wMinute << ':' << t.wSecond << '\'' << t.wMilliseconds << ' ' << t.wDay << '.'
         << t.wMonth << '.' << t.wYear;
}

} // namespace ztg
