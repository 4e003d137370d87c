#include "records/parsers/FieldConversions.h"

#include "common/DigitTimestamp.h"
#include "platform/CLocale.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <limits>

namespace ztg {

namespace {

// A whole text of plain decimal digits (sign, point, exponent) read without the C
// library's locale-bound conversion: prices arrive by the hundred thousand a second.
// false leaves anything else (spaces, hexadecimal, names, a trailing rest, overflow) to it.
bool readPlainDecimal(const char *text, double &value)
{
    const char first = text[0] == '-' ? text[1] : text[0];
    if (!((first >= '0' && first <= '9') || first == '.'))
        return false;
    const char *end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value, std::chars_format::general);
    return error == std::errc() && stop == end;
}

} // namespace

double fieldToNumber(const char *text)
{
    if (!text)
        return 0.0;
    double value = 0.0;
    return readPlainDecimal(text, value) ? value : platform::textToDouble(text);
}

int32_t fieldToInteger(const char *text)
{
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double fieldToDate(const char *text) { return parseDigitTimestamp(text); }

} // namespace ztg
