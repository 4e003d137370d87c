/*
 * Turns a fixed-width UTC text into a SYSTEMTIME and that into an OLE date, once, in the
 * constructor; the accessors only return the result.
 */
#include "transport/CUTCTimestamp.h"

#include "platform/DateConversions.h"

#include <cstring>

namespace ztg::transport {
namespace {

/// Reads count digits at text[at]; false when any is not a digit.
bool readDigits(const char *text, size_t at, size_t count, uint16_t &out)
{
    unsigned value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    out = static_cast<uint16_t>(value);
    return true;
}

bool readTimestamp(const char *text, SYSTEMTIME &time)
{
    // YYYYMMDD-HH:MM:SS[.sss]
    const size_t length = std::strlen(text);
    // 17 characters (20240131-09:30:00) or 21 (with .250 added) pass, which also keeps the fixed
    // offsets below inside the text.
    if (length != 17 && length != 21)
        return false;
    if (text[8] != '-' || text[11] != ':' || text[14] != ':')
        return false;
    time = SYSTEMTIME{};
    if (!readDigits(text, 0, 4, time.wYear) || !readDigits(text, 4, 2, time.wMonth) ||
        !readDigits(text, 6, 2, time.wDay) || !readDigits(text, 9, 2, time.wHour) ||
        !readDigits(text, 12, 2, time.wMinute) || !readDigits(text, 15, 2, time.wSecond))
        return false;
    if (length == 21 && (text[17] != '.' || !readDigits(text, 18, 3, time.wMilliseconds)))
        return false;
    // The day is checked against 31 whatever the month, and a second of 60 is refused.
    return time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 && time.wDay <= 31 &&
           time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60;
}

} // namespace

CUTCTimestamp::CUTCTimestamp(const char *text)
{
    SYSTEMTIME time;
    if (text && readTimestamp(text, time))
        m_valid = platform::windowsTimeToOleTime(time, m_date);
    // Keeps the date at 0.0 whenever the time is not valid, whatever the conversion left in it.
    if (!m_valid)
        m_date = 0.0;
}

} // namespace ztg::transport
