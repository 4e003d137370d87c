#pragma once
// Rates between currencies from the mids of the offers of their pairs.
#include <string>

namespace ztg {

class IConversionRateCalculator
{
public:
    virtual ~IConversionRateCalculator() = default;
    /// The rate from `from` to the calculator's currency through `via`: (from/via or
    /// 1 / via/from) times (via/target or 1 / target/via); false when a leg has no price.
    virtual bool getConversionRate(const char *from, const char *via, double *rate) = 0;
    /// The pair's mid when direct, else 1 / mid; false when the pair has no usable price.
    virtual bool getRate(const std::string &symbol, bool direct, double *rate) = 0;
    virtual bool getCrossRate(const char *symbol, bool direct, double *rate) = 0;
};

} // namespace ztg
