#pragma once
// The answer to a price-history request (type MarketDataSnapshot): the answer's text (the
// bars), and the fields the price-history reader needs besides: the last minute's time
// and volume, the instrument and the interval code asked for. Ownership and threads: see
// Response.
#include "protocols/responses/Response.h"

#include <cstdint>
#include <string>

namespace ztg {

class MarketDataSnapshotResponse final : public Response
{
public:
    struct LastMinute
    {
        double time = 0.0; // OLE date (UTC)
        int32_t volume = 0;
    };

    /// Null texts give "".
    MarketDataSnapshotResponse(const char *requestId, const char *data, LastMinute lastMinute, const char *symbol,
                               uint32_t timingInterval)
        : Response(requestId, MarketDataSnapshot, data), m_lastMinute(lastMinute), m_symbol(symbol ? symbol : ""),
          m_timingInterval(timingInterval)
    {
    }

    double getLastMinute() const { return m_lastMinute.time; }
    int32_t getLastMinuteVolume() const { return m_lastMinute.volume; }
    const std::string &getSymbol() const { return m_symbol; }
    uint32_t getTimingInterval() const { return m_timingInterval; }

    const std::string *logSnapshotText() const override { return &getData(); }

private:
    const LastMinute m_lastMinute;
    const std::string m_symbol;
    const uint32_t m_timingInterval;
};

} // namespace ztg
