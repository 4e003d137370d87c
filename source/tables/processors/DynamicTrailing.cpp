/*
 * Works out the trailed rates in closed form: the distance between the order and the market
 * becomes a gap in pips, the gap a whole number of steps, and the steps one price change applied
 * to each rate. Every refusal comes before the first write to rates.
 */
#include "tables/processors/DynamicTrailing.h"

#include "tables/processors/OrderKinds.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <cmath>

namespace ztg {

namespace {

constexpr double kLeastPointSize = 0.000001;
constexpr double kWithinOneStep = 0.0001;

bool modeTrails(int mode, int32_t trailStep)
{
    return ((mode == 1 || mode == 3) && trailStep == 1) || mode == 4;
}

double powerOfTen(int exponent)
{
    double value = 1.0;
    for (int i = 0; i < exponent; ++i)
        value *= 10.0;
    return value;
}

} // namespace

bool calcDynamicTrailing(const OrderData &order, const OfferData &offer, const InstrumentInfo &instrument, int mode,
                         TrailedRates &rates)
{
    const int fractionalDigits = offer.FractionalPipSize;
    const double step = std::pow(0.1, fractionalDigits); // one fractional pip, in pips
    const double point = offer.PointSize;
    const bool buy = order.BuySell.c_str()[0] == 'B';
    const bool aligned = isSideAligned(order);
    double distance = buy ? order.TrailRate - offer.Ask + instrument.AskAdj
                          : offer.Bid - order.TrailRate - instrument.BidAdj;
    if (!aligned)
        distance = -distance;
    // Both point and step are divisors further down, so neither may be zero.
    if (!modeTrails(mode, order.TrailStep) || point < kLeastPointSize || !(step > 0.0))
        return false;
    const double scale = powerOfTen(offer.Digits);
    const double gap = roundHalfAwayFromZero((step - distance / point) * scale, fractionalDigits) / scale;
    // Steps until the gap passes one step's tolerance: gap + steps x step > kWithinOneStep.
    const double steps = gap <= kWithinOneStep ? std::floor((kWithinOneStep - gap) / step) + 1.0 : 0.0;
    if (!std::isfinite(steps))
        return false;
    double delta = step * point;
    // An aligned buy steps down towards the ask and an aligned sell up towards the bid; the others
    // go the opposite way, matching the flipped distance.
    if (buy)
        delta = -delta;
    if (!aligned)
        delta = -delta;
    const bool range = hasRateRange(order);
    rates.trailRate = order.TrailRate + steps * delta;
    rates.rate = (range ? order.RateMin : order.Rate) + steps * delta;
    rates.rateMax = (range ? order.RateMax : 0.0) + steps * delta;
    return true;
}

} // namespace ztg
