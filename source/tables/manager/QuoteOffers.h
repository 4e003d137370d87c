#pragma once
// The offer records of pushed price quotes, before the instrument merge: a market-data
// quote gives one, a level-2 snapshot one per quote. The bid and ask arrive as final
// prices (raw prices stay 0, so the merge adds no adjustment to them); a positive low and
// high still take the instrument's adjustment. Tradability texts: "N" for quote
// condition "B", "I" for "A" (a market-data quote of type 1 with "A": "T"), "T" otherwise.
// Pure functions of the readers; any thread.
#include "IZTGMarketDataReaders.h"
#include "records/rows/OfferData.h"

#include <memory>
#include <vector>

namespace ztg {

std::unique_ptr<OfferData> marketDataOffer(IZTGMarketDataResponseReader &quote);

/// Each quote's first ask, bid, low and high entry (an entry counts for the first of
/// these it is, in that order).
std::vector<std::unique_ptr<OfferData>> level2Offers(IZTGLevel2MarketDataUpdatesReader &quotes);

} // namespace ztg
