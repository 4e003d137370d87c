/*
 * Checks how a trade row gets its close, pip profit, gross profit, stop, limit and account profile
 * copies from the other tables. A test fills offers, orders or accounts first, then adds a trade,
 * because adding the row is what computes its figures. Later quotes travel from the offer to the
 * trades that use it, and the same row object, still held by the test, shows the result. A
 * recording listener on the trades table tells which of these changes were announced.
 */
#include "PricedTables.h"
#include "TableTestSupport.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ztg::testing {
namespace {

// For pip profits, which come out of subtracting and dividing prices and so carry binary rounding
// noise. Gross profits are rounded to cents and are compared more tightly.
constexpr double kTolerance = 1e-9;

class TradesProcessor : public ::testing::Test
{
protected:
    // The returned reference keeps the row alive and readable even after the table replaces or
    // removes it.
    Ref<TradeRow> open(const TradeSpec &spec)
    {
        const Ref<TradeRow> trade = makeOpenTrade(spec);
        tables->trades->addRow(trade.get());
        return trade;
    }

    Ref<TradeRow> stored(const char *tradeId) { return findTradeRow(tradeId); }

    // Adopts the reference that findRow hands out, so it is released with the Ref; a missing id
    // gives an empty Ref.
    Ref<TradeRow> findTradeRow(const char *tradeId)
    {
        IZTGTradeTableRow *found = nullptr;
        return tables->trades->findRow(tradeId, found) ? Ref<TradeRow>::adopt(static_cast<TradeRow *>(found))
                                                       : Ref<TradeRow>{};
    }

    // Call it after opening a trade to leave the insert out of the recorded events, or before to
    // check whether the insert is announced.
    void listen()
    {
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            tables->trades->subscribeUpdate(type, listener.get());
    }

    // The account currency is USD unless a test changes baseCurrency before adding its
    // instruments.
    Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

TEST_F(TradesProcessor, SellClosesAtTheAskWithGrossThroughTheAskSidePipCost)
{
    tables->addInstrument({"2", "USD/JPY", 1, 10000, 0.01}, 150.08, 150.10);
    const Ref<TradeRow> trade = open({"T1", "2", "S", 10000, 150.00});
    EXPECT_EQ(trade->getClose(), 150.10);
    // A sell loses as the ask rises: (150.00 - 150.10) / 0.01 = -10 pips.
    EXPECT_NEAR(trade->getPL(), -10, kTolerance);
    EXPECT_EQ(trade->getGrossPL(), -6.66); // 10000 x -10 / 15010
    EXPECT_STREQ(trade->getInstrument(), "USD/JPY");
}

TEST_F(TradesProcessor, ACfdGrossCountsItsContractMultiplier)
{
    tables->addInstrument({"30", "US30", 4, 1, 0.01, "USD", 100}, 2500, 2501);
    const Ref<TradeRow> trade = open({"T1", "30", "B", 3, 2500.00});
    // The bid gives (2510.50 - 2500) / 0.01 = 1050 pips, and gross is 10.50 x 3 contracts x
    // multiplier 100 = 3150.
    tables->quote("30", 2510.50, 2511.00);
    EXPECT_NEAR(trade->getPL(), 1050, kTolerance);
    EXPECT_DOUBLE_EQ(trade->getGrossPL(), 3150.00);
}

TEST_F(TradesProcessor, GrossFollowsTheConversionPairAndDropsToZeroWhenItIsUnpriced)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    tables->addInstrument({"12", "GBP/USD"}, 1.2550, 1.2552);
    const Ref<TradeRow> trade = open({"T1", "12", "B", 10000, 1.2500});
    EXPECT_NEAR(trade->getPL(), 50, kTolerance);
    // 50 pips on 10000 are 50 USD; over the EUR/USD midpoint 1.1000 that is 45.4545, so 45.45. The
    // bid alone would give 45.46.
    EXPECT_DOUBLE_EQ(trade->getGrossPL(), 45.45);
    listen();

    // Only the conversion pair moves, not the trade's own offer: 50 / 1.2000 = 41.6667, so 41.67,
    // and the trade still reports a change.
    tables->quote("1", 1.1999, 1.2001);
    EXPECT_DOUBLE_EQ(trade->getGrossPL(), 41.67);
    ASSERT_FALSE(listener->events().empty());
    EXPECT_EQ(listener->events().back().kind, "changed");

    // A zero price leaves nothing to divide by. The offer falls to mode -1 with a pip cost of 1,
    // and the trade's gross becomes 0 rather than infinity or NaN.
    tables->quote("1", 0, 0);
    const Ref<OfferRow> gbp = tables->offer("12");
    EXPECT_EQ(gbp->data().PipCostMode, -1);
    EXPECT_DOUBLE_EQ(gbp->getPipCost(), 1.0);
    EXPECT_EQ(trade->getGrossPL(), 0.0);
    for (double value : {gbp->data().PipCostRatio, gbp->data().PipCostRatioBid, gbp->data().PipCostRatioAsk,
                         gbp->data().ConversionFactor, trade->getPL(), trade->getClose()})
        EXPECT_TRUE(std::isfinite(value));
}

// Negative digits act like zero digits, so 1.5 with -1 gives 2. NaN is checked apart from the
// table because it never compares equal to an expected value.
TEST(RoundHalfAwayFromZero, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        double x;
        int digits;
        double expected;
    };
    for (const Case &c : {Case{0.125, 2, 0.13}, Case{-0.125, 2, -0.13}, Case{2.5, 0, 3}, Case{-2.5, 0, -3},
                          Case{-6.6622, 2, -6.66}, Case{1.5, -1, 2}})
        EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(c.x, c.digits), c.expected) << c.x << " " << c.digits;
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(std::nan(""), 2)));
}

TEST_F(TradesProcessor, AnOfferWithoutAConversionModeGivesNoGross)
{
    const Ref<OfferRow> offer = makeOffer("5", "ABC/XYZ", 1.2);
    offer->data().PipCostMode = 9;
    offer->data().PipCostRatio = 10000;
    tables->offers->addRow(offer.get()); // no instrument: its figures stay
    const Ref<TradeRow> trade = open({"T1", "5", "B", 10000, 1.1});
    // The pip profit needs no conversion, so it is still (1.2 - 1.1) / 0.0001 = 1000.
    EXPECT_NEAR(trade->getPL(), 1000, 1e-6);
    EXPECT_EQ(trade->getGrossPL(), 0.0);
}

TEST_F(TradesProcessor, WaitingOrdersGiveStopAndLimitTheLastMatchWinning)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    // The orders go in before the trade, so the checks see what adding the trade collects from
    // them. O3 is a later stop for the same trade, but its status keeps it from displacing O1.
    tables->orders->addRow(makeOrder("O1", "T1", "S", 1.05).get());
    tables->orders->addRow(makeOrder("O2", "T1", "L", 1.20).get());
    tables->orders->addRow(makeOrder("O3", "T1", "S", 1.04, "E").get()); // not waiting
    const Ref<TradeRow> trade = open({"T1", "1", "B", 10000, 1.1});
    EXPECT_EQ(trade->getStop(), 1.05);
    EXPECT_STREQ(trade->getStopOrderID(), "O1");
    EXPECT_EQ(trade->getLimit(), 1.20);
    EXPECT_STREQ(trade->getLimitOrderID(), "O2");

    // Type ST counts as a stop just as S does, while type E at 1.30 sets neither the stop nor the
    // limit.
    tables->orders->addRow(makeOrder("O4", "T2", "ST", 1.06).get());
    tables->orders->addRow(makeOrder("O5", "T2", "E", 1.30).get());
    const Ref<TradeRow> other = open({"T2", "1", "B", 10000, 1.1});
    EXPECT_EQ(other->getStop(), 1.06);
    EXPECT_STREQ(other->getStopOrderID(), "O4");
    EXPECT_EQ(other->getLimit(), 0.0); // an empty OpenOrderID names no contingent order

    // O6 carries no trade id; it reaches T3 only because its ContingentOrderID equals the trade's
    // OpenOrderID. That id must be set before the row is added, hence no open() here.
    const Ref<OrderRow> contingent = makeOrder("O6", "", "L", 1.25);
    contingent->data().ContingentOrderID = "OPEN3";
    tables->orders->addRow(contingent.get());
    const Ref<TradeRow> third = makeOpenTrade({"T3", "1", "B", 10000, 1.1});
    third->data().OpenOrderID = "OPEN3";
    tables->trades->addRow(third.get());
    EXPECT_EQ(third->getLimit(), 1.25);
    EXPECT_STREQ(third->getLimitOrderID(), "O6");
    EXPECT_EQ(third->getStop(), 0.0);
}

TEST_F(TradesProcessor, TradesCopyTheirAccountsProfiles)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    const Ref<AccountRow> account = makeAccount("A1");
    account->data().ATPID = "ATP7";
    account->data().LeverageProfileID = "L1";
    tables->accounts->addRow(account.get());
    const Ref<TradeRow> mine = open({"T1", "1", "B", 10000, 1.1});
    const Ref<TradeRow> other = makeOpenTrade({"T2", "1", "B", 10000, 1.1});
    // A10 begins with A1, so a match on a prefix instead of the whole id would wrongly give this
    // trade the profiles.
    other->data().AccountID = "A10";
    tables->trades->addRow(other.get());
    EXPECT_EQ(mine->data().ATPIDCopy, "ATP7");
    EXPECT_EQ(mine->data().LeverageProfileIDCopy, "L1");

    // Editing the row's data bypasses the accounts table, so the processor is told directly; it
    // then updates the trades of this account alone.
    account->data().LeverageProfileID = "L2";
    static_cast<TradesTableEventsProcessor *>(tables->trades->eventsProcessor())->updateLeverageProfileID(*account);
    EXPECT_EQ(mine->data().LeverageProfileIDCopy, "L2");
    EXPECT_EQ(other->data().LeverageProfileIDCopy, "");
}

TEST_F(TradesProcessor, ATradeWithoutItsOfferKeepsItsValues)
{
    // No offer 9 exists, so the figures set by hand before the add must survive it.
    const Ref<TradeRow> trade = makeOpenTrade({"T1", "9", "B", 10000, 1.1});
    trade->data().GrossPL = 12;
    trade->data().Close = 1.2;
    tables->trades->addRow(trade.get());
    EXPECT_EQ(trade->getGrossPL(), 12);
    EXPECT_EQ(trade->getClose(), 1.2);
}

TEST_F(TradesProcessor, PriceMovesNotifyEvenWhenDisabledButNotWhileSuppressed)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    listen();
    // Disabling silences the insert below, yet the quote after it still yields one event.
    tables->trades->eventsProcessor()->setEnabled(false);
    const Ref<TradeRow> trade = open({"T1", "1", "B", 10000, 1.1});
    EXPECT_TRUE(listener->events().empty());
    tables->quote("1", 1.1010, 1.1012);
    ASSERT_EQ(listener->events().size(), 1u);
    EXPECT_EQ(listener->events()[0].kind, "changed");
    EXPECT_DOUBLE_EQ(trade->getGrossPL(), 10.0);

    // Suppression holds back only the event: the count stays at 1 while gross moves on to 20 pips
    // x 1 USD.
    tables->trades->setChangeNotificationSuppressed(1);
    tables->quote("1", 1.1020, 1.1022);
    EXPECT_EQ(listener->events().size(), 1u);
    EXPECT_DOUBLE_EQ(trade->getGrossPL(), 20.0);
}

TEST_F(TradesProcessor, AReplacedOrDeletedTradeNoLongerFollowsPrices)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    const Ref<TradeRow> first = open({"T1", "1", "B", 10000, 1.1});
    // The same trade id replaces the first row, which loses its processor and stays at the 0 gross
    // it had at 1.1. The second follows the quote to 10 and freezes there once removed.
    const Ref<TradeRow> second = open({"T1", "1", "B", 10000, 1.1});
    EXPECT_EQ(first->eventsProcessor(), nullptr);
    EXPECT_NE(second->eventsProcessor(), nullptr);
    tables->quote("1", 1.1010, 1.1012);
    EXPECT_DOUBLE_EQ(first->getGrossPL(), 0.0);
    EXPECT_DOUBLE_EQ(second->getGrossPL(), 10.0);
    tables->trades->removeRow(second.get());
    tables->quote("1", 1.1020, 1.1022);
    EXPECT_DOUBLE_EQ(second->getGrossPL(), 10.0);
    EXPECT_FALSE(stored("T1"));
}

} // namespace
} // namespace ztg::testing
