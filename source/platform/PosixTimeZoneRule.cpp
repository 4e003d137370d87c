/*
 * Reads a time-zone rule once and then works out from it which offset holds at an instant and when
 * the next switch comes. parse moves a Parser along the text and turns the offsets round to
 * seconds east of UTC. The queries have switchInstant turn a stored switch date into a UTC instant
 * for one year, passing the offset in force before that switch: standard for the start, daylight
 * for the end.
 */
#include "platform/PosixTimeZoneRule.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace ztg::platform {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity, so that an instant before 1970 falls on the right day: -1 second
// belongs to day -1, where plain division would give day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t daysSinceEpoch(int64_t year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    return sys_days(std::chrono::year(static_cast<int>(year)) / std::chrono::month(month) / std::chrono::day(day))
        .time_since_epoch()
        .count();
}

int64_t yearOf(int64_t seconds)
{
    using namespace std::chrono;
    const year_month_day date{sys_days(days(floorDiv(seconds, kSecondsPerDay)))};
    return static_cast<int>(date.year());
}

bool isLeap(int64_t year) { return std::chrono::year(static_cast<int>(year)).is_leap(); }

unsigned daysInMonth(int64_t year, unsigned month)
{
    using namespace std::chrono;
    return static_cast<unsigned>(
        (std::chrono::year(static_cast<int>(year)) / std::chrono::month(month) / last).day());
}

} // namespace

// A cursor over the rule's text; every read fails (false) on text it does not expect.
struct PosixTimeZoneRule::Parser
{
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    // The '\0' given at the end is neither a letter nor a digit, so the loops that read names and
    // numbers stop there without a bounds check of their own.
    char peek() const { return done() ? '\0' : text[at]; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }

    // "EST" (three or more letters) or "<+0330>" (three or more of letters, digits, +, -).
    bool name()
    {
        std::size_t length = 0;
        if (take('<')) {
            while (!done() && peek() != '>') {
                const char c = peek();
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-')
                    return false;
                ++at;
                ++length;
            }
            return take('>') && length >= 3;
        }
        while (std::isalpha(static_cast<unsigned char>(peek()))) {
            ++at;
            ++length;
        }
        return length >= 3;
    }

    // The limit is tested after each digit, so a long run of digits fails before value can
    // overflow. On failure value may already have been changed.
    bool number(int &value, int max)
    {
        if (!std::isdigit(static_cast<unsigned char>(peek())))
            return false;
        value = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            value = value * 10 + (text[at++] - '0');
            if (value > max)
                return false;
        }
        return true;
    }

    // [+|-]hh[:mm[:ss]], hours up to 167 (the extension that zoneinfo footers use).
    bool duration(int32_t &seconds)
    {
        const bool negative = take('-');
        if (!negative)
            take('+');
        int hours = 0, minutes = 0, secs = 0;
        if (!number(hours, 167))
            return false;
        // A colon must be followed by a number: "5" is accepted and "5:" is refused. "-3:30" gives
        // -12600, which parse negates to 12600 east of UTC.
        if (take(':') && (!number(minutes, 59) || (take(':') && !number(secs, 59))))
            return false;
        seconds = (hours * 3600 + minutes * 60 + secs) * (negative ? -1 : 1);
        return true;
    }

    bool switchDate(SwitchDate &date)
    {
        if (take('M')) {
            date.kind = SwitchDate::MonthWeekDay;
            if (!number(date.month, 12) || date.month < 1 || !take('.') || !number(date.week, 5) ||
                date.week < 1 || !take('.') || !number(date.day, 6))
                return false;
        } else if (take('J')) {
            date.kind = SwitchDate::JulianNoLeap;
            if (!number(date.day, 365) || date.day < 1)
                return false;
        } else {
            date.kind = SwitchDate::ZeroBasedDay;
            if (!number(date.day, 365))
                return false;
        }
        // Without a "/time" part the switch is at 02:00. A given time may be negative or exceed 24
        // hours, which moves the switch to another day.
        date.time = 7200;
        return !take('/') || duration(date.time);
    }
};

std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text)
{
    Parser parser{text};
    PosixTimeZoneRule rule;
    int32_t westOfUtc = 0;
    if (!parser.name() || !parser.duration(westOfUtc))
        return std::nullopt;
    rule.m_standard = -westOfUtc;
    if (parser.done())
        return rule;
    if (!parser.name())
        return std::nullopt;
    rule.m_hasDaylight = true;
    // Daylight time is one hour ahead of standard unless the text gives its own offset: "EST5EDT"
    // yields -18000 and -14400.
    rule.m_daylight = rule.m_standard + 3600;
    if (parser.peek() != ',' && !parser.done()) {
        if (!parser.duration(westOfUtc))
            return std::nullopt;
        rule.m_daylight = -westOfUtc;
    }
    if (parser.done()) { // no dates: the United States' rule
        // The values are kind, day, week, month and time: the second Sunday in March and the first
        // Sunday in November, at 02:00.
        rule.m_start = {SwitchDate::MonthWeekDay, 0, 2, 3, 7200};
        rule.m_end = {SwitchDate::MonthWeekDay, 0, 1, 11, 7200};
        return rule;
    }
    // Both dates are required once a comma follows, and text left over after the second one makes
    // the whole rule invalid.
    if (!parser.take(',') || !parser.switchDate(rule.m_start) || !parser.take(',') ||
        !parser.switchDate(rule.m_end) || !parser.done())
        return std::nullopt;
    return rule;
}

int64_t PosixTimeZoneRule::switchInstant(const SwitchDate &date, int64_t year, int32_t offsetBefore) const
{
    int64_t day = daysSinceEpoch(year, 1, 1);
    switch (date.kind) {
    // This form never counts 29 February, so day 60 is always 1 March; in a leap year the days
    // from there on need one more.
    case SwitchDate::JulianNoLeap: day += date.day - 1 + (isLeap(year) && date.day >= 60 ? 1 : 0); break;
    case SwitchDate::ZeroBasedDay: day += date.day; break;
    case SwitchDate::MonthWeekDay: {
        const int64_t first = daysSinceEpoch(year, static_cast<unsigned>(date.month), 1);
        const int firstWeekday = static_cast<int>(((first % 7) + 11) % 7); // 1970-01-01 was a Thursday
        // Finds the first wanted weekday of the month, then adds whole weeks. For M3.2.0 in 2024,
        // 1 March is a Friday (5), so 1 + 2 + 7 gives 10 March.
        int dayOfMonth = 1 + (date.day - firstWeekday + 7) % 7 + (date.week - 1) * 7;
        // Week 5 means the last such weekday, which may be the fourth: M10.5.0 in 2024 first gives
        // 34, then 27 October.
        while (dayOfMonth > static_cast<int>(daysInMonth(year, static_cast<unsigned>(date.month))))
            dayOfMonth -= 7;
        day = first + dayOfMonth - 1;
        break;
    }
    }
    // Local time less its offset is UTC: 02:00 at -18000 is 07:00 UTC.
    return day * kSecondsPerDay + date.time - offsetBefore;
}

bool PosixTimeZoneRule::daylightAt(int64_t utcSeconds) const
{
    const int64_t year = yearOf(utcSeconds + m_standard);
    const int64_t start = switchInstant(m_start, year, m_standard);
    const int64_t end = switchInstant(m_end, year, m_daylight);
    if (start < end)
        return utcSeconds >= start && utcSeconds < end;
    // Here daylight time runs across New Year, so standard time is the stretch from end up to
    // start, and everything outside it is daylight.
    return !(utcSeconds >= end && utcSeconds < start); // southern hemisphere
}

int32_t PosixTimeZoneRule::offsetAt(int64_t utcSeconds) const
{
    return m_hasDaylight && daylightAt(utcSeconds) ? m_daylight : m_standard;
}

std::optional<int64_t> PosixTimeZoneRule::nextSwitchAfter(int64_t utcSeconds) const
{
    if (!m_hasDaylight)
        return std::nullopt;
    const int64_t year = yearOf(utcSeconds + m_standard);
    std::optional<int64_t> next;
    // After a year's last switch the next one lies in the following year, so neighbouring years
    // are searched too and the earliest match wins.
    for (int64_t y = year - 1; y <= year + 1; ++y) {
        for (const int64_t instant : {switchInstant(m_start, y, m_standard), switchInstant(m_end, y, m_daylight)}) {
            // Strictly later, so a caller can pass a returned instant back in to get the switch
            // after it.
            if (instant > utcSeconds && (!next || instant < *next))
                next = instant;
        }
    }
    return next;
}

} // namespace ztg::platform
