#pragma once
// The currencies of an instrument name and the names of currency pairs.
#include <string>
#include <string_view>

namespace ztg {

struct InstrumentCurrencies
{
    std::string base;  // the text before the first '/', or the whole name
    std::string quote; // the text after it, or the contract currency for a name without '/'
};

/// "EUR/USD" gives EUR and USD; a name without '/' is the base, its contract currency the
/// quote. A name of 32 characters or more counts as empty: no base, and the contract
/// currency as the quote.
InstrumentCurrencies splitSymbol(const char *instrument, const char *contractCurrency);

/// "a/b" when both are non-empty, otherwise the non-empty one, or "".
std::string makePairSymbol(std::string_view a, std::string_view b);

/// Currencies are the same when their first three characters are.
bool sameCurrency(std::string_view a, std::string_view b);

} // namespace ztg
