/*
 * Turns the two zone codes of a conversion into zone names and leaves the calculation to the
 * platform's dateConvertTz.
 */
#include "common/TimeConverter.h"

#include "platform/TimeZoneConversion.h"

namespace ztg {

const char *TimeConverter::zoneName(ZTGTimeZone zone, const std::string &serverZone)
{
    switch (zone) {
    case UTC: return "UTC";
    case Local: return "Local";
    case EST: return "America/New_York";
    case Server: return serverZone.c_str();
    }
    return nullptr;
}

double TimeConverter::convert(double date, ZTGTimeZone from, ZTGTimeZone to)
{
    // One copy serves both lookups: for Server, zoneName returns a pointer into it, so it must
    // outlive the call below. The lock is already released when the conversion runs.
    const std::string serverZone = serverTimeZone();
    return platform::dateConvertTz(date, zoneName(from, serverZone), zoneName(to, serverZone));
}

void TimeConverter::setServerTimeZone(const char *name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_serverTimeZone = name ? name : "";
}

std::string TimeConverter::serverTimeZone() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_serverTimeZone;
}

} // namespace ztg
