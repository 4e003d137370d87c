/*
 * Checks the two market data readers that the factory makes from responses. The level 2 reader is
 * built from a simulated message and addressed by quote index and then entry index; the quote
 * reader passes its calls on to a snapshot that it shares with the response. An index outside the
 * data gives zero, false or null instead of failing, and a response of the wrong kind gives no
 * reader at all.
 */
#include "ReaderFactoryFixture.h"

#include "IZTGMarketDataReaders.h"
#include "SimMessages.h"
#include "protocols/responses/Level2MarketDataSnapshotResponse.h"
#include "protocols/responses/MarketDataResponse.h"
#include "protocols/responses/ResponseCreation.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

using transport::IFixDefs;

class MarketDataReadersTest : public ::testing::Test, public test::ReaderFactoryFixture
{
};

TEST_F(MarketDataReadersTest, ALevel2ReaderWalksQuotesAndEntries)
{
    // The first quote has one entry of each type, and only the bid carries an amount, a condition
    // and an originator. The second quote has no entry list, which must read as a count of 0.
    transport::FieldGroup message = sim::level2Snapshot(
        "MD1", {{1, 1704447000, 250,
                 std::vector<sim::SimPriceEntry>{{IFixDefs::MDENTRYTYPE_BID, 1.1, 1000, "A", "LP1"},
                                                 {IFixDefs::MDENTRYTYPE_ASK, 1.2},
                                                 {IFixDefs::MDENTRYTYPE_HIGH, 1.3},
                                                 {IFixDefs::MDENTRYTYPE_LOW, 1.0}}},
                {2, 1704447000, 0, std::nullopt}});
    const Ref<Response> response = createResponseFromMessage(&message);
    // The factory returns a raw pointer; adopt takes over its reference, so the reader is released
    // with the Ref.
    const auto reader =
        Ref<IZTGLevel2MarketDataUpdatesReader>::adopt(factory->createLevel2MarketDataReader(response.get()));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->size(), 2);
    EXPECT_EQ(reader->getSymbolID(0), 1);
    EXPECT_EQ(reader->getVolume(0), 250);
    // Dates are days with the time as a fraction: 1704447000 seconds are 19727 days and 34200
    // seconds, and adding the 25569 days up to the Unix epoch gives 45296 and 34200 / 86400 =
    // 0.3958.
    EXPECT_NEAR(reader->getDate(0), 45296.395833333336, 1e-9);
    ASSERT_EQ(reader->getPriceEntriesCount(0), 4);
    const struct
    {
        bool bid, ask, high, low;
    } kinds[] = {{true, false, false, false}, {false, true, false, false}, {false, false, true, false},
                 {false, false, false, true}};
    // All four questions are put to each entry, so an entry that answers to two types fails as
    // well.
    for (int entry = 0; entry < 4; ++entry) {
        EXPECT_EQ(reader->isBid(0, entry), kinds[entry].bid) << entry;
        EXPECT_EQ(reader->isAsk(0, entry), kinds[entry].ask) << entry;
        EXPECT_EQ(reader->isHigh(0, entry), kinds[entry].high) << entry;
        EXPECT_EQ(reader->isLow(0, entry), kinds[entry].low) << entry;
    }
    EXPECT_DOUBLE_EQ(reader->getRate(0, 0), 1.1);
    EXPECT_DOUBLE_EQ(reader->getAmount(0, 0), 1000);
    EXPECT_STREQ(reader->getQuoteCondition(0, 0), "A");
    EXPECT_STREQ(reader->getOriginator(0, 0), "LP1");
    // An entry that exists without an originator gives an empty text; null is kept for entries
    // that do not exist.
    EXPECT_STREQ(reader->getOriginator(0, 1), "");
    EXPECT_EQ(reader->getPriceEntriesCount(1), 0);

    // One past the last entry, a negative entry, a quote without entries, one past the last quote,
    // and a negative quote.
    for (const auto &[quote, entry] : {std::pair{0, 4}, {0, -1}, {1, 0}, {2, 0}, {-1, 0}}) {
        EXPECT_FALSE(reader->isBid(quote, entry)) << quote << "," << entry;
        EXPECT_EQ(reader->getRate(quote, entry), 0.0) << quote << "," << entry;
        EXPECT_EQ(reader->getQuoteCondition(quote, entry), nullptr) << quote << "," << entry;
    }
    EXPECT_EQ(reader->getDate(2), 0.0);
    EXPECT_EQ(reader->getPriceEntriesCount(-1), 0);
}

TEST_F(MarketDataReadersTest, AQuoteReaderForwardsToItsSnapshot)
{
    auto snapshot = makeRef<CMarketDataSnapshot>();
    snapshot->instrument = "EUR/USD";
    snapshot->prices.bidHigh = 1.3;
    snapshot->prices.bidLow = 1.0;
    snapshot->prices.askClose = 1.25;
    snapshot->symbolId = 1;
    snapshot->complete = true;
    snapshot->ask.id = "A7";
    const auto response = makeRef<MarketDataResponse>("R1", snapshot);
    const auto reader = Ref<IZTGMarketDataResponseReader>::adopt(factory->createMarketDataReader(response.get()));
    ASSERT_TRUE(reader);
    EXPECT_STREQ(reader->getInstrument(), "EUR/USD");
    EXPECT_STREQ(reader->getQuoteID(), "");
    EXPECT_STREQ(reader->getAskID(), "A7");
    EXPECT_DOUBLE_EQ(reader->getHigh(), 1.3) << "no high of its own: the bid's";
    EXPECT_DOUBLE_EQ(reader->getLow(), 1.0);
    EXPECT_DOUBLE_EQ(reader->getAskClose(), 1.25);
    EXPECT_EQ(reader->getSymbolID(), 1);
    EXPECT_EQ(reader->getComplete(), 1);
    // The snapshot is changed after the reader was made, and the reader shows it: its own high of
    // 1.4 now goes before the bid's 1.3.
    snapshot->prices.high = 1.4;
    EXPECT_DOUBLE_EQ(reader->getHigh(), 1.4);
}

TEST_F(MarketDataReadersTest, EachReaderReadsOnlyItsOwnKindOfResponse)
{
    const Ref<Response> plain = answer(MarketData, "x");
    EXPECT_EQ(factory->createMarketDataReader(plain.get()), nullptr);
    EXPECT_EQ(factory->createLevel2MarketDataReader(plain.get()), nullptr);
    // This response suits the quote reader, yet the level 2 reader must refuse it.
    const auto quote = makeRef<MarketDataResponse>("R1", makeRef<CMarketDataSnapshot>());
    EXPECT_EQ(factory->createLevel2MarketDataReader(quote.get()), nullptr);
}

} // namespace
} // namespace ztg
