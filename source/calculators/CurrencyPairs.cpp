/*
 * Splits an instrument name at its first slash and joins two currencies into a pair name, the form
 * in which prices are looked up.
 */
#include "calculators/CurrencyPairs.h"

namespace ztg {

namespace {
constexpr std::size_t kLongestName = 31;
constexpr std::size_t kCurrencyLength = 3;
} // namespace

InstrumentCurrencies splitSymbol(const char *instrument, const char *contractCurrency)
{
    std::string_view name = instrument ? instrument : "";
    if (name.size() > kLongestName)
        name = {};
    // Later slashes stay in the quote: "A/B/C" gives A and B/C.
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos)
        return {std::string(name), contractCurrency ? contractCurrency : ""};
    return {std::string(name.substr(0, slash)), std::string(name.substr(slash + 1))};
}

std::string makePairSymbol(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return std::string(a.empty() ? b : a);
    std::string pair;
    pair.reserve(a.size() + 1 + b.size());
    pair.append(a).push_back('/');
    pair.append(b);
    return pair;
}

bool sameCurrency(std::string_view a, std::string_view b)
{
    // A shorter text is compared whole, since substr stops at its end: "US" differs from "USD",
    // while "USD" equals "USDX".
    return a.substr(0, kCurrencyLength) == b.substr(0, kCurrencyLength);
}

} // namespace ztg
