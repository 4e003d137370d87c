/*
 * Turns times into the server's digit texts and back, always in UTC. A BookClock built with a
 * start parses it into seconds and moves only through advance; one built without reads the system
 * clock at each now(). Both print through digitTimestamp. sendTimeStamp stands apart: it reads the
 * real clock even when a book's clock is fixed.
 */
#include "book/BookClock.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace ztg::sim {
namespace {

std::string format(const std::tm &utc)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%04d%02d%02d%02d", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::time_t parseDigits(const std::string &text)
{
    // Checking for digits first means std::stoi below cannot fail or meet a sign.
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("'" + text + "' is not a time of the form MMDDYYYYHHMMSS");
    auto part = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    std::tm utc{};
    // std::tm counts months from 0 and years from 1900: "03152024093000" gives tm_mon 2, tm_mday
    // 15, tm_year 124 and 09:30:00. Month "00" becomes -1 and is refused below.
    utc.tm_mon = part(0, 2) - 1;
    utc.tm_mday = part(2, 2);
    utc.tm_year = part(4, 4) - 1900;
    utc.tm_hour = part(8, 2);
    utc.tm_min = part(10, 2);
    utc.tm_sec = part(12, 2);
    if (utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 59)
        throw std::invalid_argument("'" + text + "' is not a time of the form MMDDYYYYHHMMSS");
    // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
    return timegm(&utc);
}

} // namespace

BookClock::BookClock(const std::string &start)
{
    if (start.empty())
        return;
    m_fixed = true;
    m_seconds = parseDigits(start);
}

std::string BookClock::now() const
{
    return digitTimestamp(m_fixed ? m_seconds : std::time(nullptr));
}

void BookClock::advance()
{
    if (m_fixed)
        ++m_seconds;
}

std::string digitTimestamp(std::time_t seconds)
{
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return format(utc);
}

std::string sendTimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below a full second, padded to three digits: 7 ms gives "007".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(ms));
    return digitTimestamp(seconds) + millis;
}

} // namespace ztg::sim
