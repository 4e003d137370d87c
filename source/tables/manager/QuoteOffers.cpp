/*
 * Turns price quotes into fresh offer records. A market-data quote carries its prices as named
 * values and is copied directly, while a level-2 quote is a list of entries that must first be
 * sorted into ask, bid, low and high. Both paths share one mapping from quote condition to
 * tradability text, with an extra case for market data.
 */
#include "tables/manager/QuoteOffers.h"

#include <cstring>
#include <string>

namespace ztg {
namespace {

constexpr int kFirmQuoteType = 1;

bool isCondition(const char *condition, const char *expected)
{
    // A missing condition matches nothing, so the callers give it "T".
    return condition && std::strcmp(condition, expected) == 0;
}

const char *level2Tradable(const char *condition)
{
    if (isCondition(condition, "B"))
        return "N";
    return isCondition(condition, "A") ? "I" : "T";
}

const char *marketDataTradable(const char *condition, int quoteType)
{
    // The quote type matters for "A" alone: "A" with type 1 gives "T", "A" with type 0 gives "I",
    // and "B" with type 1 still gives "N".
    if (isCondition(condition, "A") && quoteType == kFirmQuoteType)
        return "T";
    return level2Tradable(condition);
}

const char *textOrEmpty(const char *text) { return text ? text : ""; }

/// Takes the entry for the first of ask, bid, low and high still open; nothing when it
/// is none of those that are.
void takeEntry(IZTGLevel2MarketDataUpdatesReader &quotes, int quote, int entry, OfferData &offer, unsigned &taken)
{
    enum : unsigned { kAsk = 1, kBid = 2, kLow = 4, kHigh = 8 };
    const double rate = quotes.getRate(quote, entry);
    // With the ask taken, a second ask entry skips this branch and is still tried as bid, low and
    // high; if it is none of them, the first ask's rate stays.
    if (!(taken & kAsk) && quotes.isAsk(quote, entry)) {
        offer.Ask = rate;
        offer.AskTradable = level2Tradable(quotes.getQuoteCondition(quote, entry));
        taken |= kAsk;
    } else if (!(taken & kBid) && quotes.isBid(quote, entry)) {
        offer.Bid = rate;
        offer.BidTradable = level2Tradable(quotes.getQuoteCondition(quote, entry));
        taken |= kBid;
    } else if (!(taken & kLow) && quotes.isLow(quote, entry)) {
        offer.Low = rate;
        taken |= kLow;
    } else if (!(taken & kHigh) && quotes.isHigh(quote, entry)) {
        offer.High = rate;
        taken |= kHigh;
    }
}

} // namespace

std::unique_ptr<OfferData> marketDataOffer(IZTGMarketDataResponseReader &quote)
{
    auto offer = std::make_unique<OfferData>();
    offer->OfferID = std::to_string(quote.getSymbolID());
    offer->Instrument = textOrEmpty(quote.getInstrument());
    offer->QuoteID = textOrEmpty(quote.getQuoteID());
    offer->Bid = quote.getBidClose();
    offer->Ask = quote.getAskClose();
    offer->Low = quote.getLow();
    offer->High = quote.getHigh();
    offer->Time = quote.getDateTime();
    offer->BidTradable = marketDataTradable(quote.getBidQuoteCondition(), quote.getBidQuoteType());
    offer->AskTradable = marketDataTradable(quote.getAskQuoteCondition(), quote.getAskQuoteType());
    return offer;
}

std::vector<std::unique_ptr<OfferData>> level2Offers(IZTGLevel2MarketDataUpdatesReader &quotes)
{
    constexpr unsigned kAllTaken = 15;
    std::vector<std::unique_ptr<OfferData>> offers;
    const int count = quotes.size();
    for (int quote = 0; quote < count; ++quote) {
        auto offer = std::make_unique<OfferData>();
        offer->OfferID = std::to_string(quotes.getSymbolID(quote));
        offer->Time = quotes.getDate(quote);
        unsigned taken = 0;
        const int entries = quotes.getPriceEntriesCount(quote);
        // Stops once all four bits are set (1 + 2 + 4 + 8 = 15). A quote that runs out of entries
        // earlier, say at 3 with ask and bid only, still yields an offer whose low and high stay
        // as OfferData made them.
        for (int entry = 0; entry < entries && taken != kAllTaken; ++entry)
            takeEntry(quotes, quote, entry, *offer, taken);
        offers.push_back(std::move(offer));
    }
    return offers;
}

} // namespace ztg
