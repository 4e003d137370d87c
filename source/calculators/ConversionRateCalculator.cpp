/*
 * Prices a currency from two-sided quotes: a pair's mid is tried as named, then inverted from the
 * reverse pair, and a conversion multiplies two such legs that meet in a middle currency.
 */
#include "calculators/ConversionRateCalculator.h"

#include "calculators/CurrencyPairs.h"

#include <cmath>

namespace ztg {

bool ConversionRateCalculator::getRate(const std::string &symbol, bool direct, double *rate)
{
    double bid = 0;
    double ask = 0;
    // The output is written on success only, so a caller's value survives a failed lookup.
    if (symbol.empty() || !m_prices.getBidAsk(symbol.c_str(), &bid, &ask))
        return false;
    const double mid = (bid + ask) * 0.5;
    if (mid == 0.0 || !std::isfinite(mid))
        return false;
    if (rate)
        *rate = direct ? mid : 1.0 / mid;
    return true;
}

bool ConversionRateCalculator::getCrossRate(const char *symbol, bool direct, double *rate)
{
    return getRate(symbol ? symbol : "", direct, rate);
}

bool ConversionRateCalculator::getPairRate(const std::string &a, const std::string &b, double *rate)
{
    // With a/b unpriced and b/a at bid 1.24 and ask 1.26, the mid is 1.25 and the rate 0.8.
    return getRate(makePairSymbol(a, b), true, rate) || getRate(makePairSymbol(b, a), false, rate);
}

bool ConversionRateCalculator::getConversionRate(const char *from, const char *via, double *rate)
{
    const std::string source = from ? from : "";
    const std::string middle = via ? via : "";
    double first = 0;
    double second = 0;
    // Both legs must be priced before anything is written.
    if (!getPairRate(source, middle, &first) || !getPairRate(middle, m_target, &second))
        return false;
    if (rate)
        *rate = first * second;
    return true;
}

} // namespace ztg
