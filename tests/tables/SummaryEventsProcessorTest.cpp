/*
 * Feeds trades and quotes into a set of linked tables and reads back the summary row they add up
 * to for an offer. Trades enter through the trades table and prices through quote(); the summary
 * follows both without being called, except where a test asks for a net figure or a recalculation
 * directly. A listener on the summary table records what is announced. The instrument has to exist
 * before the first trade, because its prices value the trades.
 */
#include "PricedTables.h"
#include "TableTestSupport.h"
#include "tables/processors/SummaryTableEventsProcessor.h"

#include <gtest/gtest.h>

namespace ztg::testing {
namespace {

class SummaryProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At a bid of 1.1005 a buy of 10000 opened at 1.1000 stands at +5.00, the base of the
        // profit figures below.
        tables->addInstrument({"1", "EUR/USD"}, 1.1005, 1.1007);
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            tables->summary->subscribeUpdate(type, listener.get());
    }

    Ref<TradeRow> open(const TradeSpec &spec)
    {
        const Ref<TradeRow> trade = makeOpenTrade(spec);
        tables->trades->addRow(trade.get());
        return trade;
    }

    Ref<SummariesRow> row(const char *offerId = "1")
    {
        // A found row comes with a reference that the Ref takes over; a failed search gives an
        // empty Ref, so a test can check that the row is gone. A held Ref also keeps a removed row
        // readable.
        IZTGSummaryTableRow *found = nullptr;
        return tables->summary->findRow(offerId, found) ? Ref<SummariesRow>::adopt(static_cast<SummariesRow *>(found))
                                                        : Ref<SummariesRow>{};
    }

    Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

TEST_F(SummaryProcessor, SidesSumAmountsAndWeightTheOpenRates)
{
    open({"T1", "1", "B", 10000, 1.1000});
    open({"T2", "1", "B", 30000, 1.2000});
    const Ref<SummariesRow> summary = row();
    ASSERT_TRUE(summary);
    const SummaryData &s = summary->data();
    EXPECT_EQ(s.BuyAmount, 40000);
    // (10000 * 1.1000 + 30000 * 1.2000) / 40000 = 1.1750; an unweighted mean would give 1.1500.
    EXPECT_NEAR(s.BuyAvgOpen, 1.1750, 1e-12);
    EXPECT_EQ(s.Amount, 40000);
    EXPECT_EQ(s.BuyTradeCount, 2);
    EXPECT_EQ(s.SellClose, 1.1005); // buys close at the bid
    EXPECT_STREQ(summary->getInstrument(), "EUR/USD");
    EXPECT_EQ(s.DefaultSortOrder, 1);
}

TEST_F(SummaryProcessor, ASidePLMovesByEachTradesChangeAlsoFromASumOfZero)
{
    open({"T1", "1", "B", 10000, 1.1000});
    open({"T2", "1", "B", 10000, 1.1010});
    EXPECT_DOUBLE_EQ(row()->data().BuyNetPL, 0.0); // +5.00 and -5.00
    tables->quote("1", 1.1006, 1.1008);
    // At a bid of 1.1006 the trades stand at +6.00 and -4.00, so each adds 1.00 to the old sum.
    // That sum was zero with two trades open, and must not be taken for a side that has no sum
    // yet.
    EXPECT_NEAR(row()->data().BuyNetPL, 2.00, 1e-9);
    EXPECT_NEAR(row()->data().BuyNetPLPip, 2.00, 1e-9); // PipCost 1
    EXPECT_NEAR(row()->data().GrossPL, 2.00, 1e-9);
    EXPECT_EQ(row()->data().SellNetPL, 0.0);
    EXPECT_EQ(row()->data().SellNetPLPip, 0.0);
}

TEST_F(SummaryProcessor, RemovingTheLastBuyClearsTheBuySideAndTheLastTradeTheRow)
{
    const Ref<TradeRow> buy = open({"T1", "1", "B", 10000, 1.1000});
    const Ref<TradeRow> sell = open({"T2", "1", "S", 20000, 1.1020});
    tables->trades->removeRow(buy.get());
    const Ref<SummariesRow> summary = row();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->data().BuyAmount, 0);
    EXPECT_EQ(summary->data().BuyAvgOpen, 0);
    EXPECT_EQ(summary->data().BuyTradeCount, 0);
    // This is the price at which buys close, so it goes with the last buy although a sell is still
    // open. Amount is buys less sells, hence negative below.
    EXPECT_EQ(summary->data().SellClose, 0);
    EXPECT_EQ(summary->data().Amount, -20000);
    EXPECT_EQ(summary->data().BuyNetPL, 0);

    tables->trades->removeRow(sell.get());
    EXPECT_FALSE(row());
    const std::vector<SeenEvent> events = listener->events();
    // Opening the sell and removing the buy changed the row too, but the listener, though
    // subscribed to updates, hears just the row's coming and going.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "added");
    EXPECT_EQ(events[1].kind, "deleted");
    // The removed row lives on through the Ref held here, but has been cut off from the processor.
    EXPECT_EQ(summary->eventsProcessor(), nullptr);
}

// The last field of T2 names T1 as its origin, so T1's 10000 leave the sums and T2's 4000 remain.
TEST_F(SummaryProcessor, ATradeFromAnOriginTakesTheOriginOutOnce)
{
    open({"T1", "1", "B", 10000, 1.1000});
    open({"T2", "1", "B", 4000, 1.1000, "T1"});
    EXPECT_EQ(row()->data().BuyAmount, 4000);
    EXPECT_EQ(row()->data().BuyTradeCount, 1);
    open({"T1", "1", "B", 6000, 1.1000}); // the origin changes: it stays out
    EXPECT_EQ(row()->data().BuyAmount, 4000);
    tables->quote("1", 1.1010, 1.1012);
    // 4000 * 0.0010 = 4.0; with T1's 6000 counted again it would be 10.0.
    EXPECT_NEAR(row()->data().BuyNetPL, 4.0, 1e-9); // the origin's price moves stay out too
}

// Taking out the origin must not hit the trade itself. The repeated T2 replaces its earlier share:
// added twice, the amount would be 70000.
TEST_F(SummaryProcessor, ATradeNamingItselfAsItsOriginCountsLikeAnyOther)
{
    open({"T1", "1", "B", 10000, 1.1000, "T1"});
    open({"T2", "1", "B", 30000, 1.2000, "T2"});
    open({"T2", "1", "B", 30000, 1.2000, "T2"}); // the server sends it again
    EXPECT_EQ(row()->data().BuyAmount, 40000);
    EXPECT_NEAR(row()->data().BuyAvgOpen, 1.1750, 1e-12);
    EXPECT_EQ(row()->data().BuyTradeCount, 2);
    const double before = row()->data().BuyNetPL;
    tables->quote("1", 1.1006, 1.1008);
    EXPECT_NEAR(row()->data().BuyNetPL - before, 4.00, 1e-9); // a pip on each
}

TEST_F(SummaryProcessor, NetPLAddsRolloverAndDividendsLessBothCommissions)
{
    const Ref<SummariesRow> summary = makeSummary("1");
    SummaryData &s = summary->data();
    s.GrossPL = 100;
    s.RolloverInterestSum = -5;
    s.Commission = -3;
    s.CloseCommission = 3;
    s.Dividends = 1;
    SummaryTableEventsProcessor::calcNetPL(*summary);
    // 100 - 5 - 3 - 3 + 1 = 90: Commission is added with its own sign, while CloseCommission is
    // subtracted.
    EXPECT_EQ(s.NetPL, 90);
}

TEST_F(SummaryProcessor, RecalculationSumsTheCommissionsOfTheOpenTradesOnly)
{
    const Ref<TradeRow> trade = makeOpenTrade({"T1", "1", "B", 10000, 1.1});
    trade->data().Commission = -2;
    tables->trades->addRow(trade.get());
    EXPECT_EQ(row()->data().Commission, -2);
    // No trade is open for offer 7, so its -4 has no source and must fall to zero. The row with a
    // trade keeps -2, which shows that the sum starts afresh and is not added to the old value.
    const Ref<SummariesRow> orphan = makeSummary("7");
    orphan->data().Commission = -4;
    tables->summary->addRow(orphan.get());

    tables->summary->eventsProcessor()->onRecalculate();
    EXPECT_EQ(row()->data().Commission, -2);
    EXPECT_EQ(orphan->data().Commission, 0);
    EXPECT_EQ(orphan->data().CloseCommission, 0);
    EXPECT_EQ(listener->events().back().kind, "changed");
}

} // namespace
} // namespace ztg::testing
