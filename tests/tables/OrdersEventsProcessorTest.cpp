/*
 * Drives a small set of login tables with orders, trades and quotes, and checks what the order
 * handling writes back into linked rows. A test puts the target trade or entry order in first,
 * then adds, repeats or removes an order, or sends a new quote, and reads the linked row through
 * the reference it kept. Trailing settings come by a longer path: from the tables to the session,
 * then to its desk, then to the desk's permission checker and market flag. The session therefore
 * has to be set on the tables before rows arrive.
 */
#include "PricedTables.h"
#include "TableTestSupport.h"
#include "calculators/permissions/PermissionChecker.h"
#include "protocols/desk/TableSession.h"
#include "tables/processors/OrdersTableEventsProcessor.h"

#include <gtest/gtest.h>

#include <atomic>

namespace ztg::testing {
namespace {

constexpr double kTolerance = 1e-9;

// The login's trade desk as the orders processor asks it: market open and trailing mode.
class TrailingDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return UserTrader; }
    ICommonTableManager *getTablesManager() override { return nullptr; }
    IZTGPermissionChecker *getPermissionChecker() override { return checker.share(); }
    bool isMarketOpen() override { return marketOpen.load(); }

    std::atomic<bool> marketOpen{true};
    Ref<PermissionChecker> checker = makeRef<PermissionChecker>(Ref<IZTGSystemPropertiesReader>{}, UserTrader);
};

// A connected session whose request and subscription calls do nothing. What matters to these tests
// is its desk, which they reach directly to change the trailing mode or close the market.
class DeskSession final : public TableSession
{
public:
    void sendInternalRequest(IZTGRequest *) override {}
    void subscribeResponse(IZTGResponseListener *) override {}
    void unsubscribeResponse(IZTGResponseListener *) override {}
    ZTGSessionStatus getSessionStatus() override { return Connected; }
    DATE getServerTime() override { return 0; }
    const char *getUserName() override { return "user"; }
    int getClosedHistorySize() override { return -1; }
    TradeDesk *getTradeDesk() override { return desk.share(); }

    Ref<TrailingDesk> desk = makeRef<TrailingDesk>();
};

struct OrderSpec
{
    const char *orderId;
    const char *type;
    const char *buySell = "S";
    double rate = 0;
    bool working = true;
    const char *tradeId = "";
    const char *primaryId = "";
};

Ref<OrderRow> makeOrderRow(const OrderSpec &spec)
{
    auto record = std::make_unique<OrderData>();
    record->OrderID = spec.orderId;
    record->OfferID = "1";
    record->Type = spec.type;
    record->BuySell = spec.buySell;
    record->Rate = spec.rate;
    record->WorkingIndicator = spec.working;
    record->Status = "W";
    record->TradeID = spec.tradeId;
    record->PrimaryID = spec.primaryId;
    return makeRef<OrderRow>(std::move(record), false);
}

class OrdersProcessor : public ::testing::Test
{
protected:
    OrdersProcessor()
    {
        // The tables hold a bare pointer to the session, so it is set before the first quote that
        // addInstrument sends.
        tables->session = &session;
        tables->addInstrument({"1", "EUR/USD"}, 1.1000, 1.1002);
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            tables->orders->subscribeUpdate(type, listener.get());
    }
    // Clears the bare pointer before the members are destroyed, so tables still referenced
    // elsewhere would see null and not a destroyed session.
    ~OrdersProcessor() override { tables->session = nullptr; }

    // An order id that is already in the table makes this an update of that order. The row passed
    // in is returned, so a test can create, add and keep it in one expression.
    Ref<OrderRow> add(const Ref<OrderRow> &order)
    {
        tables->orders->addRow(order.get());
        return order;
    }

    Ref<TradeRow> addTrade(const char *tradeId)
    {
        const Ref<TradeRow> trade = makeOpenTrade({tradeId, "1", "B", 10000, 1.1});
        tables->trades->addRow(trade.get());
        return trade;
    }

    // The count runs from the listener's creation and is not reset between steps, so a second
    // change to the same order is expected as 2.
    int changedEventsOf(const char *orderId) const
    {
        int count = 0;
        for (const SeenEvent &event : listener->events())
            count += event.kind == "changed" && event.rowId == orderId;
        return count;
    }

    DeskSession session;
    Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

TEST_F(OrdersProcessor, PrepareMarksKindsAndSpellsThePegType)
{
    struct Case
    {
        const char *type;
        int contingency;
        const char *peg;
        bool entry, stopLimit;
        const char *pegAfter;
    };
    // The peg texts "0" and "1" become "O" and "M", while "10" stays as it is, so the whole text
    // is matched and not its first character. SE with contingency 0 is an entry order alone; LE
    // with contingency 3 is also a stop-limit order.
    const Case cases[] = {
        {"S", 0, "0", false, true, "O"}, {"LT", 0, "1", false, true, "M"}, {"SE", 0, "10", true, false, "10"},
        {"LE", 3, "", true, true, ""},   {"OM", 0, "M", false, false, "M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const Ref<OrderRow> order = makeOrderRow({"O1", c.type});
        order->data().ContingencyType = c.contingency;
        order->data().PegType = c.peg;
        OrdersTableEventsProcessor::prepareOrder(*order);
        EXPECT_EQ(order->data().EntryOrderFlag, c.entry);
        EXPECT_EQ(order->data().StopLimitOrderFlag, c.stopLimit);
        EXPECT_STREQ(order->data().PegType.c_str(), c.pegAfter);
    }
}

TEST_F(OrdersProcessor, AWorkingStopGivesItsTradeTheStopAndAnAmountChangeKeepsTheLink)
{
    const Ref<TradeRow> trade = addTrade("T1");
    add(makeOrderRow({"S1", "S", "S", 1.0950, true, "T1"}));
    EXPECT_DOUBLE_EQ(trade->data().Stop, 1.0950);
    EXPECT_TRUE(trade->data().changedColumns.test(23));
    EXPECT_STREQ(trade->getStopOrderID(), "S1");

    trade->data().Stop = 1.2345; // no relink shows as the trade keeping this
    // A separate row with the same id and rate is built, since editing the stored row would leave
    // no difference between old and new to detect.
    const Ref<OrderRow> amountOnly = makeOrderRow({"S1", "S", "S", 1.0950, true, "T1"});
    amountOnly->data().Amount = 5000;
    add(amountOnly);
    // The first add was an insert and is not counted, so the one change is the amount.
    EXPECT_EQ(changedEventsOf("S1"), 1);
    EXPECT_DOUBLE_EQ(trade->data().Stop, 1.2345);

    add(makeOrderRow({"S1", "S", "S", 1.0940, true, "T1"})); // a new rate relinks
    EXPECT_DOUBLE_EQ(trade->data().Stop, 1.0940);
}

TEST_F(OrdersProcessor, AWaitingPeggedLimitLinksToItsPrimaryUntilDeleted)
{
    const Ref<OrderRow> entry = add(makeOrderRow({"E", "LE", "B", 1.0900}));
    // With no trade id and a false working flag, this order can reach another row only through its
    // primary id, E. Its rate is 0, so the 20 expected in the entry's Limit has to come from the
    // peg offset.
    const Ref<OrderRow> limit = makeOrderRow({"L1", "L", "S", 0, false, "", "E"});
    limit->data().PegType = "O";
    limit->data().PegOffset = 20;
    add(limit);
    EXPECT_DOUBLE_EQ(entry->data().Limit, 20);
    EXPECT_EQ(entry->data().TypeLimit, 2);
    EXPECT_STREQ(entry->data().LimitOrderID.c_str(), "L1");
    EXPECT_EQ(changedEventsOf("E"), 1);

    // Removal goes by a new row with the same ids but without the peg type and offset, so undoing
    // the link cannot depend on those two fields of the row passed in.
    tables->orders->removeRow(makeOrderRow({"L1", "L", "S", 0, false, "", "E"}).get());
    EXPECT_EQ(entry->data().Limit, 0.0);
    EXPECT_EQ(entry->data().TypeLimit, 0);
    EXPECT_STREQ(entry->data().LimitOrderID.c_str(), "");
    EXPECT_EQ(changedEventsOf("E"), 2);
}

TEST_F(OrdersProcessor, ReachedBuyLimitEntrySetsItsTradesLimit)
{
    // The fixture's ask of 1.1002 is already below the entry's rate of 1.2000. Without this quote
    // the entry would count as reached as soon as it was added.
    tables->quote("1", 1.2001, 1.2003);
    const Ref<TradeRow> trade = addTrade("T1");
    add(makeOrderRow({"E", "LE", "B", 1.2000, true, "T1"}));
    EXPECT_EQ(trade->data().Limit, 0.0); // the ask is above the rate
    // The ask of 1.1999 is now at or below 1.2000. The order is not added again, so the quote
    // alone has to set the trade's limit.
    tables->quote("1", 1.1997, 1.1999);
    EXPECT_DOUBLE_EQ(trade->data().Limit, 1.2000);
    EXPECT_STREQ(trade->getLimitOrderID(), "E");
}

struct TrailingCase
{
    const char *name;
    int mode;
    bool marketOpen;
    bool moves;
};

// The stop starts 0.0010 below its trail rate of 1.1000. When the bid rises to 1.1010, the trail
// rate follows it and the stop moves by the same 0.0010, from 1.0990 to 1.1000. Where trailing is
// off, both keep their starting values and no change is reported.
TEST_F(OrdersProcessor, AWorkingSellStopTrailsTheBidByWholeFractionalPips)
{
    const TrailingCase cases[] = {
        {"mode 1, open", 1, true, true},
        {"market closed", 1, false, false},
        {"mode 2", 2, true, false},
        {"mode 4", 4, true, true},
    };
    for (const TrailingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New tables and a new listener for each case keep the previous case's moved stop, last
        // quote and event count out of this one.
        tables = makeRef<PricedTables>("USD");
        tables->session = &session;
        listener = makeRef<RecordingListener>();
        tables->orders->subscribeUpdate(Update, listener.get());
        tables->addInstrument({"1", "EUR/USD", 1, 10000, 0.0001, "", 1, 5}, 1.1000, 1.1002);
        // The session is shared by all the cases, so both the mode and the market flag are set on
        // each pass.
        session.desk->checker->setTrailingMode(c.mode);
        session.desk->marketOpen = c.marketOpen;
        const Ref<TradeRow> trade = addTrade("T1");
        const Ref<OrderRow> stop = makeOrderRow({"S1", "S", "S", 1.0990, true, "T1"});
        stop->data().Side = -1;
        stop->data().TrailStep = 1;
        stop->data().TrailRate = 1.1000;
        add(stop);

        tables->quote("1", 1.1010, 1.1012);
        ASSERT_EQ(tables->offer("1")->data().FractionalPipSize, 1);
        EXPECT_NEAR(stop->data().TrailRate, c.moves ? 1.1010 : 1.1000, kTolerance);
        EXPECT_NEAR(stop->data().Rate, c.moves ? 1.1000 : 1.0990, kTolerance);
        EXPECT_EQ(stop->data().changedColumns.test(20), c.moves);
        EXPECT_EQ(stop->data().changedColumns.test(2), c.moves);
        EXPECT_EQ(changedEventsOf("S1"), c.moves ? 1 : 0);
        // The trade's stop has to follow the order, which shows that a trailed rate is passed on
        // through the link.
        EXPECT_NEAR(trade->data().Stop, c.moves ? 1.1000 : 1.0990, kTolerance);
    }
}

// The bid jumps by 1000, which is a million steps of 0.001. The trail rate has to land within one
// such step below the new bid, and not above it.
TEST_F(OrdersProcessor, AFarMarketTrailsInOneComputedMove)
{
    tables = makeRef<PricedTables>("USD");
    tables->session = &session;
    tables->addInstrument({"1", "US30", 4, 1, 0.01, "USD", 1, 3}, 29000.000, 29000.500);
    session.desk->checker->setTrailingMode(4);
    const Ref<OrderRow> stop = makeOrderRow({"S1", "S", "S", 0, true});
    stop->data().Side = -1;
    stop->data().TrailStep = 5;
    add(stop);
    tables->quote("1", 30000.000, 30000.500);
    const double step = 0.1 * 0.01; // one fractional pip
    EXPECT_LE(stop->data().TrailRate, 30000.000 + kTolerance);
    EXPECT_GT(stop->data().TrailRate, 30000.000 - step - kTolerance);
}

} // namespace
} // namespace ztg::testing
