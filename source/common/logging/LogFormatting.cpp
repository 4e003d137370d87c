#include "common/logging/LogFormatting.h"

#include "platform/DateConversions.h"

#include <array>
#include <charconv>
#include <limits>
#include <locale>
#include <system_error>

namespace ztg {
namespace {

// The longest "%f" text of a double: sign, every integer digit of the largest one, the
// point and six decimals.
constexpr std::size_t kLongestFixed = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + 6;

// A date out of range reads as all fields 0.
SYSTEMTIME fieldsOf(DATE date)
{
    SYSTEMTIME time{};
    platform::oleTimeToWindowsTime(date, time);
    return time;
}

} // namespace

void useRecordLocale(std::ostream &text) { text.imbue(std::locale::classic()); }

std::ostringstream recordStream()
{
    std::ostringstream text;
    useRecordLocale(text);
    return text;
}

void writeFixed(std::ostream &text, double value)
{
    std::array<char, kLongestFixed + 8> digits;
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 6);
    if (written.ec != std::errc())
        return; // not reached: the buffer holds the longest text
    text.write(digits.data(), written.ptr - digits.data());
}

void writeMonthFirstDateTime(std::ostream &text, DATE date)
{
    const SYSTEMTIME t = fieldsOf(date);
    text << t.wMonth << '/' << t.wDay << '/' << t.wYear << ' ' << t.wHour << ':' << t.wMinute << ':' << t.wSecond
         << '\'' << t.wMilliseconds;
}

void writeTimeFirstDateTime(std::ostream &text, DATE date)
{
    const SYSTEMTIME t = fieldsOf(date);
    text << t.wHour << ':' << t.wMinute << ':' << t.wSecond << '\'' << t.wMilliseconds << ' ' << t.wDay << '.'
         << t.wMonth << '.' << t.wYear;
}

} // namespace ztg
