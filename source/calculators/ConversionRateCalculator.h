#pragma once
// IConversionRateCalculator over an IBidAskProvider, into one target currency. A pair
// whose mid is 0 (or not finite) counts as unpriced, so no rate is ever infinite.
// Lives for one calculation; the provider must outlive it.
#include "calculators/IBidAskProvider.h"
#include "calculators/IConversionRateCalculator.h"

#include <string>

namespace ztg {

class ConversionRateCalculator final : public IConversionRateCalculator
{
public:
    ConversionRateCalculator(IBidAskProvider &prices, std::string target)
        : m_prices(prices), m_target(std::move(target))
    {
    }

    bool getConversionRate(const char *from, const char *via, double *rate) override;
    bool getRate(const std::string &symbol, bool direct, double *rate) override;
    bool getCrossRate(const char *symbol, bool direct, double *rate) override;

    /// The rate of a pair a/b: mid (a/b), or else 1 / mid (b/a).
    bool getPairRate(const std::string &a, const std::string &b, double *rate);

private:
    IBidAskProvider &m_prices;
    const std::string m_target;
};

} // namespace ztg
