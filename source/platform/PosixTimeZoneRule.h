#pragma once
// A POSIX time-zone rule such as "EST5EDT,M3.2.0,M11.1.0" or "<+0330>-3:30": the rule
// that the zoneinfo files give for the times after their last listed transition.
// Offsets here are seconds east of UTC (the text's sign is the opposite). Immutable once
// parsed: any thread.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ztg::platform {

class PosixTimeZoneRule
{
public:
    /// The rule of text, or nothing when the text is not a rule this reader knows.
    static std::optional<PosixTimeZoneRule> parse(std::string_view text);

    /// The offset in force at the instant (seconds since 1970-01-01 UTC).
    int32_t offsetAt(int64_t utcSeconds) const;

    /// The first instant after utcSeconds at which the rule switches between standard and
    /// daylight time; nothing for a rule without daylight time.
    std::optional<int64_t> nextSwitchAfter(int64_t utcSeconds) const;

private:
    // When in a year a switch happens, in local time of the offset before the switch.
    struct SwitchDate
    {
        enum Kind { JulianNoLeap, ZeroBasedDay, MonthWeekDay } kind = MonthWeekDay;
        int day = 0;   // Jn: 1-365; n: 0-365; Mm.w.d: d, 0 = Sunday
        int week = 0;  // Mm.w.d: 1-5, 5 = the last
        int month = 0; // Mm.w.d: 1-12
        int32_t time = 7200;
    };

    struct Parser;

    int64_t switchInstant(const SwitchDate &date, int64_t year, int32_t offsetBefore) const;
    bool daylightAt(int64_t utcSeconds) const;

    int32_t m_standard = 0;
    int32_t m_daylight = 0;
    bool m_hasDaylight = false;
    SwitchDate m_start; // standard to daylight
    SwitchDate m_end;   // daylight to standard
};

} // namespace ztg::platform
