/*
 * Converts between message texts, Unix seconds and OLE dates. Texts are cut at fixed positions
 * into SYSTEMTIME fields, and the platform conversion then decides whether they form a real date.
 * Unusable input gives 0.0, or "" when formatting, instead of an exception.
 */
#include "protocols/requests/FixDateTime.h"

#include "platform/DateConversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ztg {
namespace {

constexpr size_t kDateLayoutLength = 8; // YYYYMMDD
constexpr size_t kTimeLayoutLength = 8; // HH:MM:SS
constexpr size_t kTimestampTimeOffset = 9; // YYYYMMDD-

// The text holds at least length characters (without reading past its end).
bool reaches(const char *text, size_t length) { return text && strnlen(text, length) == length; }

// Characters [offset, offset + length) read as atoi reads them; length is at most 4.
int readPiece(const char *text, size_t offset, size_t length)
{
    // Four characters at most plus the terminator that atoi needs.
    char piece[5] = {};
    std::memcpy(piece, text + offset, length);
    return std::atoi(piece);
}

// A negative piece such as "-5" becomes 65535, which no calendar field can hold, so the conversion
// refuses it.
uint16_t field(int value) { return value < 0 || value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(value); }

} // namespace

// "20240305" with "14:30:00" gives 45356.604...: whole days since 30 December 1899 plus the
// fraction of the day. The colons are skipped, not checked.
DATE fixDateTimeToOleDate(const char *date, const char *time)
{
    if (!reaches(date, kDateLayoutLength))
        return 0.0;
    SYSTEMTIME fields{};
    fields.wYear = field(readPiece(date, 0, 4));
    fields.wMonth = field(readPiece(date, 4, 2));
    fields.wDay = field(readPiece(date, 6, 2));
    if (reaches(time, kTimeLayoutLength)) {
        fields.wHour = field(readPiece(time, 0, 2));
        fields.wMinute = field(readPiece(time, 3, 2));
        fields.wSecond = field(readPiece(time, 6, 2));
    }
    double result = 0.0;
    return platform::windowsTimeToOleTime(fields, result) ? result : 0.0;
}

DATE fixTimestampToOleDate(const char *timestamp)
{
    // The pointer moves only when nine characters exist; a bare "20240305" passes a null time and
    // reads as midnight.
    const char *time = reaches(timestamp, kTimestampTimeOffset) ? timestamp + kTimestampTimeOffset : nullptr;
    return fixDateTimeToOleDate(timestamp, time);
}

DATE utcSecondsToOleDate(double seconds)
{
    // Written as a negated comparison so that NaN is caught too.
    if (!(seconds >= 1.0) || !std::isfinite(seconds))
        return 0.0;
    return platform::unixSecondsToOleDate(std::trunc(seconds));
}

std::string formatCalendarDate(DATE date, const char *format)
{
    SYSTEMTIME time{};
    if (!platform::oleTimeToWindowsTime(date, time))
        return "";
    // Longer results are cut to 63 characters.
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, int{time.wYear}, int{time.wMonth}, int{time.wDay}, int{time.wHour},
                  int{time.wMinute}, int{time.wSecond});
#pragma GCC diagnostic pop
    return text;
}

} // namespace ztg
