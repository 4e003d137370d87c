#pragma once
// Converts a date between the wall clocks of two time zones, with daylight saving from the
// system's zone data (/usr/share/zoneinfo, or the folder TZDIR names).
//
// Zone names: "UTC"; "Local", the machine's zone (the TZ variable when set, else
// /etc/localtime, else UTC); or a zone database name such as "America/New_York". A null,
// empty or unknown name, or one that is not a plain database name (a path, ".."), leaves
// the date unchanged: there is nothing to convert from or to.
// Zones are read once and kept (at most a few hundred names); any thread may convert.
namespace ztg::platform {

/// date (an OLE date read as the wall-clock time of fromZone) as the wall-clock time of
/// toZone. Times shown twice read as their first instant; times skipped by a change of
/// clocks land after it (see ZoneInfo::toUtc).
double dateConvertTz(double date, const char *fromZone, const char *toZone);

/// Makes the process-wide zone cache. The load hook calls it, so that the cache outlives
/// the unload hook (made at a first conversion, it would be destroyed at exit before it).
void createZoneCache();

} // namespace ztg::platform
