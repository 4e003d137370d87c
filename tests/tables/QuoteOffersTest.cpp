// The offer records made of pushed market-data quotes: the quote's fields, final prices
// (no raw prices, so no adjustment), and the tradability texts of the quote conditions.
#include "protocols/responses/MarketDataResponse.h"
#include "records/readers/market/MarketDataResponseReader.h"
#include "tables/manager/QuoteOffers.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

struct SideCase
{
    const char *condition;
    int quoteType;
    const char *tradable;
};

// Runs once for each condition and quote type listed below, with the bid as the side that varies.
class MarketDataQuoteTradability : public ::testing::TestWithParam<SideCase>
{
};

Ref<MarketDataResponseReader> readerOf(Ref<CMarketDataSnapshot> snapshot)
{
    const auto response = makeRef<MarketDataResponse>("M1", std::move(snapshot));
    return makeRef<MarketDataResponseReader>(response.get());
}

TEST_P(MarketDataQuoteTradability, TheBidAndTheAskTakeTheirSidesConditionAndQuoteType)
{
    const SideCase side = GetParam();
    auto snapshot = makeRef<CMarketDataSnapshot>();
    snapshot->bid = {"B1", side.condition, side.quoteType, 0};
    // The ask stays at condition B with type 1, which gives N. If the two sides were mixed up, the
    // cases that expect another text for the bid would fail.
    snapshot->ask = {"A1", "B", 1, 0};
    const std::unique_ptr<OfferData> offer = marketDataOffer(*readerOf(snapshot));
    EXPECT_EQ(offer->BidTradable, std::string(side.tradable));
    EXPECT_EQ(offer->AskTradable, std::string("N"));
}

// For condition A the quote type decides: 1 gives T and 2 gives I. An empty condition and the
// unlisted X both come out as T, so an unknown condition does not block trading.
INSTANTIATE_TEST_SUITE_P(Conditions, MarketDataQuoteTradability,
                         ::testing::Values(SideCase{"A", 1, "T"}, SideCase{"A", 2, "I"}, SideCase{"B", 1, "N"},
                                           SideCase{"", 0, "T"}, SideCase{"X", 1, "T"}));

TEST(MarketDataQuoteOffer, CarriesTheQuotesIdsTimeAndFinalPrices)
{
    auto snapshot = makeRef<CMarketDataSnapshot>();
    // The numeric symbol id has to come out as the text "7" in the offer id.
    snapshot->symbolId = 7;
    snapshot->instrument = "EUR/USD";
    snapshot->quoteId = "Q7";
    snapshot->dateTime = 45306.5;
    // The offer's bid and ask come from the closing prices. All four prices differ, so a swapped
    // field would show.
    snapshot->prices.bidClose = 1.1;
    snapshot->prices.askClose = 1.2;
    snapshot->prices.low = 1.05;
    snapshot->prices.high = 1.25;
    const std::unique_ptr<OfferData> offer = marketDataOffer(*readerOf(snapshot));
    EXPECT_EQ(offer->OfferID, std::string("7"));
    EXPECT_EQ(offer->Instrument, std::string("EUR/USD"));
    EXPECT_EQ(offer->QuoteID, std::string("Q7"));
    EXPECT_DOUBLE_EQ(offer->Time, 45306.5);
    EXPECT_DOUBLE_EQ(offer->Bid, 1.1);
    EXPECT_DOUBLE_EQ(offer->Ask, 1.2);
    EXPECT_DOUBLE_EQ(offer->Low, 1.05);
    EXPECT_DOUBLE_EQ(offer->High, 1.25);
    EXPECT_EQ(offer->RawBid, 0.0) << "a final price takes no instrument adjustment";
    EXPECT_EQ(offer->RawAsk, 0.0);
}

} // namespace
} // namespace ztg
