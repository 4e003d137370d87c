#include "calculators/ConversionPath.h"

#include "calculators/BidAskProvider.h"
#include "calculators/ConversionRateCalculator.h"

#include <array>
#include <cmath>

namespace ztg {

namespace {
constexpr std::array<const char *, 2> kIntermediateCurrencies{"USD", "EUR"};
constexpr int kForex = 1;

bool crossRate(ConversionRateCalculator &rates, const std::string &from, double &rate)
{
    for (const char *via : kIntermediateCurrencies) {
        if (rates.getConversionRate(from.c_str(), via, &rate))
            return true;
    }
    return false;
}
} // namespace

bool isDivisorPrice(double price)
{
    return price != 0.0 && std::isfinite(price);
}

ConversionPath findConversionPath(ICommonTableManager *manager, const InstrumentCurrencies &currencies,
                                  const std::string &baseCurrency, int instrumentType)
{
    using namespace pipCostMode;
    if (sameCurrency(baseCurrency, currencies.quote))
        return {NoConversion, 1.0, false};
    if (instrumentType == kForex && sameCurrency(baseCurrency, currencies.base))
        return {OwnPrice, 1.0, true};
    BidAskProvider prices(manager);
    ConversionRateCalculator rates(prices, baseCurrency);
    double rate = 1.0;
    if (rates.getPairRate(currencies.quote, baseCurrency, &rate))
        return {QuotePair, rate, false};
    if (rates.getPairRate(currencies.base, baseCurrency, &rate))
        return {BasePair, rate, true};
    if (crossRate(rates, currencies.quote, rate))
        return {QuoteCross, rate, false};
    if (crossRate(rates, currencies.base, rate))
        return {BaseCross, rate, true};
    return {};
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
