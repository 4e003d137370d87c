/*
 * Finds how a value in an instrument's quote currency becomes one in the base currency, and
 * applies the result. The search tries its candidates in a fixed order and returns the first that
 * can be priced, together with the offers it read. A caller can keep that route and have it priced
 * again from the same offers, searching anew when that fails. A route's rate leaves out the
 * instrument's own price, which is divided in only when the pip figures are made.
 */
#include "calculators/ConversionPath.h"

#include "calculators/ConversionRateCalculator.h"
#include "calculators/IBidAskProvider.h"
#include "calculators/OfferLookup.h"
#include "common/Ref.h"

#include <array>
#include <cmath>

namespace ztg {

namespace {
// The order decides: when both crosses can be priced, the USD one is used.
constexpr std::array<const char *, 2> kIntermediateCurrencies{"USD", "EUR"};
constexpr int kForex = 1;

/// The login's offers by pair name (the instruments table, then the offers table), noting
/// the OfferID of the last pair found, so that a path can name the offers it read.
class NotingPrices final : public IBidAskProvider
{
public:
    explicit NotingPrices(ICommonTableManager *manager) : m_manager(manager) {}

    bool getBidAsk(const char *symbol, double *bid, double *ask) override
    {
        const std::shared_ptr<const InstrumentInfo> info = findInstrument(m_manager, symbol);
        const Ref<IZTGOfferTableRow> offer = info ? findOfferRow(m_manager, info->OfferID.c_str()) : nullptr;
        if (!offer)
            return false;
        if (bid)
            *bid = offer->getBid();
        if (ask)
            *ask = offer->getAsk();
        // Noted for any pair that has a row, even one whose mid is 0. When the reverse pair is
        // read after it, the note is overwritten and names the pair that gave the rate.
        lastSymbol = symbol;
        lastOfferID = info->OfferID;
        return true;
    }

    std::string lastSymbol;
    std::string lastOfferID;

private:
    ICommonTableManager *const m_manager; // held by the caller
};

/// The rates of the login's pairs, with the leg each rate was read from.
class PairPrices
{
public:
    PairPrices(ICommonTableManager *manager, const std::string &baseCurrency)
        : m_prices(manager), m_rates(m_prices, baseCurrency)
    {
    }

    /// The pair a/b at its mid, or else b/a at 1 / its mid; false when neither is priced.
    bool pairLeg(const std::string &a, const std::string &b, ConversionLeg &leg, double &rate)
    {
        if (!m_rates.getPairRate(a, b, &rate))
            return false;
        leg.offerID = m_prices.lastOfferID;
        // With a = JPY, b = USD and only USD/JPY offered at 150, the last symbol read is not the
        // one asked for, so the leg is inverse and its rate is 1 / 150.
        leg.inverse = m_prices.lastSymbol != makePairSymbol(a, b);
        return true;
    }

private:
    // Must stay declared before m_rates, which is constructed from it: members are built in
    // declaration order.
    NotingPrices m_prices;
    ConversionRateCalculator m_rates;
};

/// from to the base currency in one pair: from/base or base/from.
bool directRoute(PairPrices &prices, const std::string &from, const std::string &baseCurrency,
                 ConversionRoute &route)
{
    if (!prices.pairLeg(from, baseCurrency, route.legs[0], route.path.rate))
        return false;
    route.legCount = 1;
    return true;
}

/// from to the base currency through USD, or else EUR.
bool crossRoute(PairPrices &prices, const std::string &from, const std::string &baseCurrency,
                ConversionRoute &route)
{
    for (const std::string via : kIntermediateCurrencies) {
        double first = 0.0;
        double second = 0.0;
        // A first leg whose second leg fails leaves its data in legs[0]. The next currency
        // overwrites it, and legCount stays 0 until both legs are priced.
        if (prices.pairLeg(from, via, route.legs[0], first) && prices.pairLeg(via, baseCurrency, route.legs[1], second)) {
            // From JPY to GBP with USD/JPY at 150 and GBP/USD at 1.25: 1 / 150 times 1 / 1.25
            // gives about 0.00533.
            route.path.rate = first * second;
            route.legCount = 2;
            return true;
        }
    }
    return false;
}

ConversionRoute routeOf(int mode, bool throughOwnPrice)
{
    ConversionRoute route;
    route.path = {mode, 1.0, throughOwnPrice};
    return route;
}

// Returns 0 for "no price", which no usable leg can give, since its mid is finite and not 0.
double legRate(IZTGOffersTable &offers, const ConversionLeg &leg, IZTGOfferTableRow *atHand)
{
    Ref<IZTGOfferTableRow> offer;
    if (const char *heldId = atHand ? atHand->getOfferID() : nullptr; heldId && leg.offerID == heldId) {
        offer = Ref<IZTGOfferTableRow>::share(atHand);
    } else {
        IZTGOfferTableRow *found = nullptr;
        if (!offers.findRow(leg.offerID.c_str(), found))
            return 0.0;
        offer = Ref<IZTGOfferTableRow>::adopt(found);
    }
    const double mid = (offer->getBid() + offer->getAsk()) * 0.5;
    if (!isDivisorPrice(mid))
        return 0.0;
    return leg.inverse ? 1.0 / mid : mid;
}
} // namespace

bool isDivisorPrice(double price)
{
    // NaN compares unequal to 0, so the finite test is what stops it. Negative prices pass.
    return price != 0.0 && std::isfinite(price);
}

ConversionPath findConversionPath(ICommonTableManager *manager, const InstrumentCurrencies &currencies,
                                  const std::string &baseCurrency, int instrumentType)
{
    return findConversionRoute(manager, currencies, baseCurrency, instrumentType).path;
}

ConversionRoute findConversionRoute(ICommonTableManager *manager, const InstrumentCurrencies &currencies,
                                    const std::string &baseCurrency, int instrumentType)
{
    using namespace pipCostMode;
    // The two cases that need no other pair come first; they have no legs and keep the rate 1.
    if (sameCurrency(baseCurrency, currencies.quote))
        return routeOf(NoConversion, false);
    if (instrumentType == kForex && sameCurrency(baseCurrency, currencies.base))
        return routeOf(OwnPrice, true);
    PairPrices prices(manager, baseCurrency);
    ConversionRoute route = routeOf(QuotePair, false);
    if (directRoute(prices, currencies.quote, baseCurrency, route))
        return route;
    // Each attempt starts from a fresh route, so the mode and own-price flag always match the legs
    // that were priced.
    route = routeOf(BasePair, true);
    if (directRoute(prices, currencies.base, baseCurrency, route))
        return route;
    route = routeOf(QuoteCross, false);
    if (crossRoute(prices, currencies.quote, baseCurrency, route))
        return route;
    route = routeOf(BaseCross, true);
    if (crossRoute(prices, currencies.base, baseCurrency, route))
        return route;
    return routeOf(NoPath, false);
}

bool priceRoute(IZTGOffersTable &offers, const ConversionRoute &route, double &rate, IZTGOfferTableRow *atHand)
{
    double product = 1.0;
    for (int leg = 0; leg < route.legCount; ++leg) {
        const double legPrice = legRate(offers, route.legs[leg], atHand);
        // Leaves rate unwritten, so the caller's earlier value survives a failure.
        if (legPrice == 0.0)
            return false;
        product = leg == 0 ? legPrice : product * legPrice;
    }
    // A route without legs has nothing to read again and gives its stored rate.
    rate = route.legCount == 0 ? route.path.rate : product;
    return true;
}

PipCostFigures convertPipValue(const ConversionPath &path, double pipValue, double bid, double ask)
{
    PipCostFigures figures;
    figures.mode = path.mode;
    figures.rate = path.rate;
    figures.pip = pipValue * path.rate;
    figures.pipBid = figures.pip;
    figures.pipAsk = figures.pip;
    if (!path.throughOwnPrice)
        return figures;
    const double mid = (bid + ask) * 0.5;
    // Taken from the pip value before it is divided by the mid below; moving these lines down
    // would divide twice. A value of 1000 at rate 1 with bid 149 and ask 151 gives about 6.711 at
    // the bid, 6.623 at the ask and 6.667 at the mid.
    figures.pipBid = isDivisorPrice(bid) ? figures.pip / bid : 0.0;
    figures.pipAsk = isDivisorPrice(ask) ? figures.pip / ask : 0.0;
    if (!isDivisorPrice(mid)) {
        // Here pip and rate are still undivided, so a caller must check priced before using them.
        figures.priced = false;
        return figures;
    }
    figures.pip /= mid;
    figures.rate /= mid;
    return figures;
}

} // namespace ztg
