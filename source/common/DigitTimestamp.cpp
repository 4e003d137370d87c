/*
 * Converts between digit text and OLE dates by way of a SYSTEMTIME. Parsing checks the length and
 * every character before it cuts fields at fixed offsets; formatting prints the fields back in the
 * same order. Milliseconds are read but not written, so a round trip drops them.
 */
#include "common/DigitTimestamp.h"

#include "platform/DateConversions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ztg {
namespace {

// Needs count digits from first on, checked by the caller; four digits give at most 9999, which
// fits 16 bits.
uint16_t digitsAt(const char *text, std::size_t first, std::size_t count)
{
    uint16_t value = 0;
    for (std::size_t i = first; i < first + count; ++i)
        value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    return value;
}

} // namespace

double parseDigitTimestamp(const char *text)
{
    if (!text)
        return 0.0;
    const std::size_t length = std::strlen(text);
    if (length < 14)
        return 0.0;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return 0.0;
    SYSTEMTIME time{};
    time.wMonth = digitsAt(text, 0, 2);
    time.wDay = digitsAt(text, 2, 2);
    time.wYear = digitsAt(text, 4, 4);
    time.wHour = digitsAt(text, 8, 2);
    time.wMinute = digitsAt(text, 10, 2);
    time.wSecond = digitsAt(text, 12, 2);
    time.wMilliseconds = length == 17 ? digitsAt(text, 14, 3) : 0;
    double date = 0.0;
    // A refused conversion leaves date at 0.0.
    platform::windowsTimeToOleTime(time, date);
    return date;
}

std::optional<std::string> formatDigitTimestamp(double oleDate)
{
    SYSTEMTIME time{};
    if (!platform::oleTimeToWindowsTime(oleDate, time))
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%02i%02i%04i%02i%02i%02i", time.wMonth, time.wDay, time.wYear, time.wHour,
                  time.wMinute, time.wSecond);
    return std::string(text);
}

} // namespace ztg
