#include "calculators/ConversionPath.h"

#include "common/Ref.h"
#include "protocols/desk/InstrumentsTable.h"

#include <array>
#include <cmath>

namespace ztg {

namespace {
constexpr std::array<const char *, 2> kIntermediateCurrencies{"USD", "EUR"};
constexpr int kForex = 1;

/// The pairs of a login's offers, by name, with the offer each price came from.
class PairPrices
{
public:
    explicit PairPrices(ICommonTableManager *manager)
        : m_instruments(Ref<InstrumentsTable>::adopt(manager ? manager->getInstrumentsTable() : nullptr)),
          m_offers(Ref<IZTGOffersTable>::adopt(manager ? manager->getOffersTable() : nullptr))
    {
    }

    /// The pair a/b at its mid, or else b/a at 1 / its mid; false when neither is priced.
    bool pairLeg(std::string_view a, std::string_view b, ConversionLeg &leg, double &rate) const
    {
        double mid = 0.0;
        if (pricedPair(makePairSymbol(a, b), leg.offerID, mid)) {
            leg.inverse = false;
            rate = mid;
            return true;
        }
        if (pricedPair(makePairSymbol(b, a), leg.offerID, mid)) {
            leg.inverse = true;
            rate = 1.0 / mid;
            return true;
        }
        return false;
    }

private:
    bool pricedPair(const std::string &symbol, std::string &offerID, double &mid) const
    {
        if (symbol.empty() || !m_instruments || !m_offers)
            return false;
        const std::shared_ptr<const InstrumentInfo> info = m_instruments->findByInstrument(symbol.c_str());
        IZTGOfferTableRow *found = nullptr;
        if (!info || !m_offers->findRow(info->OfferID.c_str(), found))
            return false;
        const Ref<IZTGOfferTableRow> offer = Ref<IZTGOfferTableRow>::adopt(found);
        mid = (offer->getBid() + offer->getAsk()) * 0.5;
        if (!isDivisorPrice(mid))
            return false;
        offerID = info->OfferID;
        return true;
    }

    const Ref<InstrumentsTable> m_instruments;
    const Ref<IZTGOffersTable> m_offers;
};

/// from to the base currency in one pair: from/base or base/from.
bool directRoute(const PairPrices &prices, std::string_view from, std::string_view baseCurrency,
                 ConversionRoute &route)
{
    if (!prices.pairLeg(from, baseCurrency, route.legs[0], route.path.rate))
        return false;
    route.legCount = 1;
    return true;
}

/// from to the base currency through USD, or else EUR.
bool crossRoute(const PairPrices &prices, std::string_view from, std::string_view baseCurrency,
                ConversionRoute &route)
{
    for (const char *via : kIntermediateCurrencies) {
        double first = 0.0;
        double second = 0.0;
        if (prices.pairLeg(from, via, route.legs[0], first) && prices.pairLeg(via, baseCurrency, route.legs[1], second)) {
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
    if (sameCurrency(baseCurrency, currencies.quote))
        return routeOf(NoConversion, false);
    if (instrumentType == kForex && sameCurrency(baseCurrency, currencies.base))
        return routeOf(OwnPrice, true);
    const PairPrices prices(manager);
    ConversionRoute route = routeOf(QuotePair, false);
    if (directRoute(prices, currencies.quote, baseCurrency, route))
        return route;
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
        if (legPrice == 0.0)
            return false;
        product = leg == 0 ? legPrice : product * legPrice;
    }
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
    figures.pipBid = isDivisorPrice(bid) ? figures.pip / bid : 0.0;
    figures.pipAsk = isDivisorPrice(ask) ? figures.pip / ask : 0.0;
    if (!isDivisorPrice(mid)) {
        figures.priced = false;
        return figures;
    }
    figures.pip /= mid;
    figures.rate /= mid;
    return figures;
}

} // namespace ztg
