#pragma once
// Dynamic trailing of a working order: its TrailRate follows the market (the raw ask for
// a buy, the raw bid otherwise) in whole steps of one fractional pip until it lies within
// one step of it, and its rate (and a range order's upper bound) moves by as much. The
// number of steps is computed, so a far market or a tiny step costs no loop.
//
// Trailing modes: 1 and 3 trail orders of TrailStep 1, 4 every order; any other none.
// Pure; any thread.
#include "protocols/desk/InstrumentInfo.h"
#include "records/rows/OfferData.h"
#include "records/rows/OrderData.h"

namespace ztg {

struct TrailedRates
{
    double rate = 0.0;
    double trailRate = 0.0;
    double rateMax = 0.0;
};

/// The order's rates after trailing; false, with rates untouched, when it does not trail
/// (mode, TrailStep, a PointSize below 0.000001, or a step of 0).
bool calcDynamicTrailing(const OrderData &order, const OfferData &offer, const InstrumentInfo &instrument, int mode,
                         TrailedRates &rates);

} // namespace ztg
