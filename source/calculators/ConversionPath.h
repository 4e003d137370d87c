#pragma once
// Which way an instrument's pip value, in its quote currency, is converted into the
// login's base currency, and the figures that come out. The pip-cost calculator and the
// offers table's calculation share it, so both give one answer for one set of prices.
//
// Paths, tried in this order (a pair X/Y is priced by its offer's mid; a pair whose mid
// is 0 counts as absent): 0 the quote is the base currency; 1 a Forex instrument whose
// base is the base currency (its own price); 2 a pair of the quote and the base currency;
// 3 a pair of the instrument's base and the base currency; 4 the quote through USD, then
// EUR; 5 the instrument's base through USD, then EUR; -1 none (the value stays in the
// quote currency). Paths 1, 3 and 5 divide by the instrument's own mid.
#include "IZTGTable.h"
#include "calculators/CurrencyPairs.h"
#include "protocols/desk/ICommonTableManager.h"

#include <array>
#include <string>

namespace ztg {

namespace pipCostMode {
inline constexpr int NoPath = -1;
inline constexpr int NoConversion = 0;
inline constexpr int OwnPrice = 1;
inline constexpr int QuotePair = 2;
inline constexpr int BasePair = 3;
inline constexpr int QuoteCross = 4;
inline constexpr int BaseCross = 5;
} // namespace pipCostMode

struct ConversionPath
{
    int mode = pipCostMode::NoPath;
    double rate = 1.0; // before the division by the instrument's own mid
    bool throughOwnPrice = false;
};

/// A pair a path prices through: the offer of that pair, at its mid or at 1 / its mid.
struct ConversionLeg
{
    std::string offerID;
    bool inverse = false;
};

/// A path with the offers it was priced through, so that it can be priced again from
/// those offers' present prices without looking the pairs up by name.
struct ConversionRoute
{
    ConversionPath path;
    std::array<ConversionLeg, 2> legs; // the first legCount are used, in rate order
    int legCount = 0;
};

/// The first path the offers table of the manager can price.
ConversionPath findConversionPath(ICommonTableManager *manager, const InstrumentCurrencies &currencies,
                                  const std::string &baseCurrency, int instrumentType);

/// findConversionPath, with the offers its rate was read from.
ConversionRoute findConversionRoute(ICommonTableManager *manager, const InstrumentCurrencies &currencies,
                                    const std::string &baseCurrency, int instrumentType);

/// The route's rate (before any division by the instrument's own mid) from the present
/// prices of its legs' offers; false when a leg's offer is gone or its mid is 0 or not
/// finite, where the first path may be another one now. atHand: a row of the table that
/// the caller holds (the one just stored), read in place of looking its id up; may be null.
bool priceRoute(IZTGOffersTable &offers, const ConversionRoute &route, double &rate,
                IZTGOfferTableRow *atHand = nullptr);

struct PipCostFigures
{
    int mode = pipCostMode::NoPath;
    double rate = 1.0;  // the conversion factor
    double pip = 0.0;   // at the mid
    double pipBid = 0.0; // at the bid; 0 when the bid cannot divide
    double pipAsk = 0.0; // at the ask; 0 when the ask cannot divide
    bool priced = true; // false when the path needs the own mid and it is 0 or not finite
};

/// The pip value (units x point size, in the quote currency) converted along the path,
/// with the instrument's own bid and ask for the paths that need them.
PipCostFigures convertPipValue(const ConversionPath &path, double pipValue, double bid, double ask);

/// A price that can divide: finite and not 0.
bool isDivisorPrice(double price);

} // namespace ztg
