#include "protocols/timeframes/TimeFrame.h"

namespace ztg {
namespace {

int minutePeriodCode(int size)
{
    switch (size) {
    case 5: return 2;
    case 15: return 3;
    case 30: return 4;
    default: return 1;
    }
}

} // namespace

TimeFrame::TimeFrame(const char *id, ZTGTimeframeUnit unit, int size)
    : m_size(static_cast<uint32_t>(size)), m_unit(static_cast<uint32_t>(unit)), m_id(id ? id : "")
{
}

int TimeFrame::toPeriodCode(IZTGTimeframe *timeframe)
{
    switch (static_cast<int>(timeframe->getUnit())) {
    case Tick: return 0;
    case Minute: return minutePeriodCode(timeframe->getSize());
    case Hour: return 5; // H2 to H8 share it; the request names the timeframe besides
    case Day: return 6;
    case Week: return 7;
    case Month: return 8;
    case 6: return 9; // one year: no standard timeframe has this unit
    default: return 1;
    }
}

} // namespace ztg
