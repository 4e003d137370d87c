#pragma once
// One time zone read from the system's zone data (a TZif file of /usr/share/zoneinfo, of
// any version): the UTC offset at every instant, and the instant of a wall-clock time.
// Times are seconds since 1970-01-01 00:00 UTC; offsets seconds east of UTC. Immutable
// once made: any thread.
#include "platform/PosixTimeZoneRule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ztg::platform {

class ZoneInfo
{
public:
    /// The zone of a TZif file's bytes; nothing when they are not a well-formed file.
    static std::optional<ZoneInfo> parse(std::string_view bytes);
    /// The zone of the file at path; null when it cannot be read or is not a zone file.
    static std::shared_ptr<const ZoneInfo> load(const std::string &path);
    /// A zone whose offset never changes (UTC: 0).
    static ZoneInfo fixed(int32_t offset);
    /// A zone given by a POSIX rule text alone (the TZ variable's other form).
    static std::optional<ZoneInfo> fromRule(std::string_view rule);

    int32_t offsetAt(int64_t utcSeconds) const;

    /// The instant at which the zone's clocks show wallSeconds (a wall-clock time counted
    /// as if it were UTC). A time shown twice (clocks set back) gives its first instant; a
    /// time never shown (clocks set forward) is read with the offset before the change, so
    /// it lands after the change by the length of the gap.
    int64_t toUtc(int64_t wallSeconds) const;

private:
    ZoneInfo() = default;
    std::optional<int64_t> nextChangeAfter(int64_t utcSeconds) const;

    std::vector<int64_t> m_transitions; // ascending
    std::vector<int32_t> m_offsetAfter; // offset from each transition on
    int32_t m_offsetBefore = 0;         // before the first transition
    std::optional<PosixTimeZoneRule> m_rule; // after the last transition
};

} // namespace ztg::platform
