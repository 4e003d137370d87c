#pragma once
// One timeframe: an id, a unit and a number of units per bar, and the query depth that
// the server's properties give it after login. Born with one reference. The id, unit
// and size never change; the query depth is written by the trade-desk initializer's
// thread and read by any host thread (atomic: a reader sees the old or the new number).
#include "IZTGTimeframe.h"
#include "common/ThreadSafeAddRef.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ztg {

class TimeFrame final : public TThreadSafeAddRefImpl<IZTGTimeframe>
{
public:
    /// Copies the id (null gives ""); the query depth starts at -1.
    TimeFrame(const char *id, ZTGTimeframeUnit unit, int size);

    const char *getID() override { return m_id.c_str(); }
    ZTGTimeframeUnit getUnit() override { return static_cast<ZTGTimeframeUnit>(m_unit); }
    int getQueryDepth() override { return m_queryDepth.load(std::memory_order_relaxed); }
    int getSize() override { return static_cast<int>(m_size); }

    void setQueryDepth(int depth) { m_queryDepth.store(depth, std::memory_order_relaxed); }

    /// The period code of price-history requests for a timeframe (the host's own
    /// implementations included): 0 ticks, 1 one minute, 2 five, 3 fifteen, 4 thirty
    /// minutes, 5 hours of any size, 6 day, 7 week, 8 month, 9 for unit value 6; any
    /// other minute size or unit gives 1. timeframe must not be null.
    static int toPeriodCode(IZTGTimeframe *timeframe);

private:
    const uint32_t m_size;
    const uint32_t m_unit;
    const std::string m_id;
    std::atomic<int32_t> m_queryDepth{-1};
};

} // namespace ztg
