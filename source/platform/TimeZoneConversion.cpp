/*
 * Converts OLE dates between zones: the date becomes linear seconds, the source zone turns those
 * into a UTC instant, and the target zone's offset at that instant is added. Zones come from
 * findZone, which keeps what it loaded, failures included, in one mutex-guarded cache. They are
 * const and held by shared pointers, so the arithmetic runs outside the lock.
 */
#include "platform/TimeZoneConversion.h"

#include "platform/ZoneInfo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ztg::platform {
namespace {

constexpr std::size_t kMaxCachedZones = 256;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kOleEpochUnixDays = 25569.0; // 1970-01-01 as an OLE date

// A name that can only mean a file below the zone folder.
bool isDatabaseName(const std::string &name)
{
    // Refusing a leading slash and ".." keeps the joined path below the zone folder.
    if (name.empty() || name.size() > 255 || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '_' || c == '-' || c == '+';
        if (!plain)
            return false;
    }
    return true;
}

std::string zoneFolder()
{
    const char *folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

std::shared_ptr<const ZoneInfo> utcZone()
{
    static const auto s_utc = std::make_shared<const ZoneInfo>(ZoneInfo::fixed(0));
    return s_utc;
}

std::shared_ptr<const ZoneInfo> loadDatabaseZone(const std::string &name)
{
    return isDatabaseName(name) ? ZoneInfo::load(zoneFolder() + "/" + name) : nullptr;
}

// TZ as the C library reads it: ":name" or "name" of the database, a path, or a rule.
std::shared_ptr<const ZoneInfo> loadLocalZone()
{
    const char *tz = std::getenv("TZ");
    const std::string value = !tz ? "/etc/localtime" : tz[0] == ':' ? tz + 1 : tz;
    if (value.empty())
        return utcZone();
    if (value.front() == '/') {
        std::shared_ptr<const ZoneInfo> zone = ZoneInfo::load(value);
        return zone ? zone : utcZone();
    }
    // The database goes first, so "EST5EDT" is tried as a file before it is read as a rule. A text
    // with commas fails isDatabaseName and goes straight to fromRule.
    if (std::shared_ptr<const ZoneInfo> zone = loadDatabaseZone(value))
        return zone;
    std::optional<ZoneInfo> rule = ZoneInfo::fromRule(value);
    return rule ? std::make_shared<const ZoneInfo>(std::move(*rule)) : utcZone();
}

struct ZoneCache
{
    // Forces utcZone's static to be built before the cache is complete, so at exit it is destroyed
    // after the cache.
    std::shared_ptr<const ZoneInfo> utc = utcZone();
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const ZoneInfo>> zones; // guarded by lock; null: unknown
};

ZoneCache &zoneCache()
{
    static ZoneCache cache;
    return cache;
}

std::shared_ptr<const ZoneInfo> findZone(const char *name)
{
    if (!name || !*name)
        return nullptr;
    if (std::strcmp(name, "UTC") == 0)
        return utcZone();
    ZoneCache &cache = zoneCache();
    // Held through the file read too, so two threads asking for the same new zone do not both load
    // it.
    std::lock_guard<std::mutex> guard(cache.lock);
    const auto found = cache.zones.find(name);
    if (found != cache.zones.end())
        return found->second;
    const std::string key(name);
    std::shared_ptr<const ZoneInfo> zone = key == "Local" ? loadLocalZone() : loadDatabaseZone(key);
    // A full cache still answers, but a zone left out is loaded again at each request.
    if (cache.zones.size() < kMaxCachedZones)
        cache.zones.emplace(key, zone);
    return zone;
}

// OLE dates count whole days from 1899-12-30 with the time of day as a fraction that,
// before the epoch, still counts forward from midnight (-1.25 is 1899-12-29 06:00).
double oleDateToSeconds(double date)
{
    const double day = std::trunc(date);
    const double linearDays = day + std::fabs(date - day);
    return (linearDays - kOleEpochUnixDays) * kSecondsPerDay;
}

double secondsToOleDate(double seconds)
{
    // For -0.75 linear days, floor gives -1 and the fraction 0.25, so the result is -1.25.
    const double linearDays = seconds / kSecondsPerDay + kOleEpochUnixDays;
    const double day = std::floor(linearDays);
    const double fraction = linearDays - day;
    return day >= 0 ? linearDays : day - fraction;
}

} // namespace

double dateConvertTz(double date, const char *fromZone, const char *toZone)
{
    if (!std::isfinite(date))
        return date;
    const std::shared_ptr<const ZoneInfo> from = findZone(fromZone);
    const std::shared_ptr<const ZoneInfo> to = findZone(toZone);
    if (!from || !to)
        return date;
    const double wall = oleDateToSeconds(date);
    // Keeps the cast to int64_t and the offset sums well inside their range.
    if (std::fabs(wall) > 1e15)
        return date;
    // Zones work in whole seconds; the part below one second is set aside and added back at the
    // end.
    const double whole = std::floor(wall);
    const int64_t instant = from->toUtc(static_cast<int64_t>(whole));
    return secondsToOleDate(static_cast<double>(instant + to->offsetAt(instant)) + (wall - whole));
}

void createZoneCache() { zoneCache(); }

} // namespace ztg::platform
