#include "protocols/requests/RequestTimeout.h"

#include "platform/DateConversions.h"
#include "protocols/requests/SystemTimeToMilliseconds.h"

namespace ztg {
namespace {

bool oleDateToMilliseconds(double date, uint64_t &out)
{
    SYSTEMTIME time{};
    return platform::oleTimeToWindowsTime(date, time) && systemTimeToMilliseconds(time, out);
}

} // namespace

void RequestTimeout::stamp(uint64_t timeoutMs, double sentAt)
{
    m_timeoutMs.store(timeoutMs, std::memory_order_relaxed);
    m_sentAt.store(sentAt, std::memory_order_relaxed);
}

bool RequestTimeout::isExpired(double serverTime)
{
    const uint64_t timeoutMs = getTimeoutMs();
    const bool checkable = serverTime != 0.0 && timeoutMs != kNoTimeout && getSentAt() != 0.0 &&
                           m_expired.load(std::memory_order_relaxed) == 0;
    uint64_t elapsedMs = 0;
    if (checkable && computeElapsed(serverTime, elapsedMs)) {
        m_elapsedMs.store(elapsedMs, std::memory_order_relaxed);
        if (elapsedMs >= timeoutMs)
            m_expired.store(kExpired, std::memory_order_relaxed);
    }
    return m_expired.load(std::memory_order_relaxed) != 0;
}

bool RequestTimeout::computeElapsed(double serverTime, uint64_t &elapsedMs) const
{
    uint64_t sentMs = 0;
    uint64_t serverMs = 0;
    if (!oleDateToMilliseconds(getSentAt(), sentMs) || !oleDateToMilliseconds(serverTime, serverMs))
        return false;
    // A server time older than the send time (a clock step back, an update that overtook
    // the stamp) is no elapsed time, not an unsigned wrap that would expire the request.
    elapsedMs = serverMs > sentMs ? serverMs - sentMs : 0;
    return true;
}

} // namespace ztg
