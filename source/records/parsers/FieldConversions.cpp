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

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// A price as the server writes it: an optional '-', at most 15 digits and one point.
// Its digits and the power of ten are then exact doubles, so one division is the
// correctly rounded value, the one strtod gives.
bool readShortDecimal(const char *text, double &value)
{
    const bool negative = *text == '-';
    const char *at = text + (negative ? 1 : 0);
    // Whole part, then the fraction: no test of the point at every digit. A longer run
    // of digits only wraps `digits` and is refused by its count below.
    uint64_t digits = 0;
    const char *const whole = at;
    for (; isDigit(*at); ++at)
        digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    std::size_t count = static_cast<std::size_t>(at - whole);
    std::size_t decimals = 0;
    if (*at == '.') {
        const char *const fraction = ++at;
        for (; isDigit(*at); ++at)
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        decimals = static_cast<std::size_t>(at - fraction);
        count += decimals;
    }
    if (*at != '\0' || count == 0 || count > 15)
        return false;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A whole text of plain decimal digits (sign, point, exponent) read without the C
// library's locale-bound conversion: prices arrive by the hundred thousand a second.
// false leaves anything else (spaces, hexadecimal, names, a trailing rest, overflow) to it.
bool readPlainDecimal(const char *text, double &value)
{
    if (readShortDecimal(text, value))
        return true;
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
