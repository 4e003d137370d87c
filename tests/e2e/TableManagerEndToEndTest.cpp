// The table manager of a login over loopback against the simulated server with its
// sample data: offers and accounts come with the login, the trading tables load once it
// is complete (a trader's orders and trades account by account), and the manager's one
// status follows them.
#include "IZTGTableManager.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "protocols/desk/SystemPropertiesStore.h"
#include "protocols/desk/TradeDesk.h"
#include "tables/TablesManagerFixture.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

std::string oneRow(const std::string &code, const std::string &id)
{
    return std::string("0;").append(code).append(";\n").append(sim::buildResultRow(code, {{0, id}})).append("\n");
}

class TableManagerEndToEndTest : public SampleDataEndToEnd
{
protected:
    // The base fills in the sample data first. Its rules are then cleared, so the three answers
    // added here are the ones in force and each table gets exactly one known row.
    void adjustData(sim::SimData &data) override
    {
        SampleDataEndToEnd::adjustData(data);
        data.rules.clear();
        // The requests of a per-account batch are answered one by one, each by its own id.
        answer(data, "46", oneRow("ORDER", "O1"));
        answer(data, "44", oneRow("TRADE", "T1"));
        answer(data, "67", oneRow("CLSDTRADE", "C1"));
    }

    // The base has to run first because it makes the session. The manager is asked for here,
    // before a test logs in, and a test that wants none can still change this before its own
    // login.
    void SetUp() override
    {
        SampleDataEndToEnd::SetUp();
        session->useTableManager(Yes, recorder.get());
    }

    Ref<IZTGTableManager> tables() { return Ref<IZTGTableManager>::adopt(session->getTableManager()); }
    // Dereferences the manager without a check, so call it only where tables() is known to give
    // one.
    Ref<IZTGTable> table(ZTGTableType type) { return Ref<IZTGTable>::adopt(tables()->getTable(type)); }

    /// How many requests of command code the server received, embedded ones included.
    int commandsReceived(int code) const { return static_cast<int>(qelCommands(code).size()); }

    Ref<testing::RecordingManagerListener> recorder = makeRef<testing::RecordingManagerListener>();
};

TEST_F(TableManagerEndToEndTest, TheLoginFillsOffersAndAccountsAndTheTradingTablesLoadOnce)
{
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(tables());
    // Offers and accounts are checked without waiting: they are already filled when the session
    // reports Connected.
    EXPECT_EQ(table(Offers)->getStatus(), Refreshed);
    EXPECT_EQ(table(Offers)->size(), 2);
    EXPECT_EQ(table(Accounts)->getStatus(), Refreshed);
    EXPECT_EQ(table(Accounts)->size(), 1);

    // The trading tables load after Connected, so their state has to be waited for.
    ASSERT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
    EXPECT_THAT(recorder->heard(), ::testing::ElementsAre(TablesLoaded));
    const Ref<IZTGTable> orders = table(Orders);
    EXPECT_EQ(orders->getStatus(), Refreshed);
    ASSERT_EQ(orders->size(), 1);
    // getCell gives an untyped pointer; column 0 of an order is text, hence the cast.
    EXPECT_STREQ(static_cast<const char *>(orders->getCell(0, 0)), "O1");
    EXPECT_EQ(table(Trades)->size(), 1);
    EXPECT_EQ(table(Summary)->getStatus(), Refreshed);
    EXPECT_EQ(table(ClosedTrades)->size(), 1);

    // Asking for tables again must not load them again. The counts below would show a second
    // request for orders or a first one for messages.
    table(Orders);
    table(Messages);
    EXPECT_EQ(commandsReceived(46), 1) << "one orders request for the login's one account";
    EXPECT_EQ(commandsReceived(44), 1);
    EXPECT_EQ(commandsReceived(67), 1);
    EXPECT_EQ(commandsReceived(7), 0) << "messages are never asked for";
}

TEST_F(TableManagerEndToEndTest, AServerPushInsertsAndDeletesRowsOfTheLoadedTables)
{
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
    // One push carries three changes in order. Orders go from O1 to O1 and O2 and then to O2
    // alone, and trades from one row to two.
    server->push(sim::qelUpdateAt("01152024103000", "ORDER;I;O2\nORDER;D;O1\nTRADE;I;T2\n"));
    const Ref<IZTGTable> orders = table(Orders);
    // The size of orders is 1 both before and after the push, so it cannot tell when the push was
    // applied. The trade is the last line of the push, which makes its arrival the sign to wait
    // for.
    ASSERT_TRUE(server->waitUntil([&] { return table(Trades)->size() == 2; }));
    ASSERT_EQ(orders->size(), 1);
    EXPECT_STREQ(static_cast<const char *>(orders->getCell(0, 0)), "O2");
}

TEST_F(TableManagerEndToEndTest, APushedSystemPropertyChangesTheTradeDesksValue)
{
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    server->push(sim::qelUpdateAt("01152024103000", "PARAM;U;CALC_LOW_BY;a;b;c;ASK\n"));
    // Fetches the desk and its store anew on each call, so each poll sees the current value, and
    // accepts a null at each step. The value is copied into a string while the store is still
    // held.
    const auto property = [&] {
        const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        const auto store = Ref<SystemPropertiesStore>::adopt(desk ? desk->getSystemProperties() : nullptr);
        const char *value = store ? store->findProperty("CALC_LOW_BY") : nullptr;
        return std::string(value ? value : "(absent)");
    };
    EXPECT_TRUE(server->waitUntil([&] { return property() == "ASK"; })) << property();
}

TEST_F(TableManagerEndToEndTest, APushedLevel2QuoteReplacesTheOfferWithItsFirstEntryOfEachKind)
{
    using transport::IFixDefs;
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // detach gives up the reference of the temporary Ref and adopt takes it over under the derived
    // type, so the count does not change.
    const auto offers = Ref<IZTGOffersTable>::adopt(static_cast<IZTGOffersTable *>(table(Offers).detach()));
    // Looks the row up again on each call, so that a poll does not keep reading a row fetched
    // before the push. An offer that is not found gives a null Ref.
    const auto offer = [&] {
        IZTGOfferTableRow *row = nullptr;
        return offers->findRow("1", row) ? Ref<IZTGOfferTableRow>::adopt(row) : nullptr;
    };
    // Instrument 99 comes first on purpose for the checks: once offer 1 shows the new ask, the
    // unknown one has been passed over too. Offer 1 has two ask entries, 1.0903 and 1.5, and the
    // first has to win.
    server->push(sim::level2Snapshot(
        "MD1", {{99, 1704447000, 0, std::vector<sim::SimPriceEntry>{{IFixDefs::MDENTRYTYPE_BID, 5.0}}},
                {1, 1704447000, 0,
                 std::vector<sim::SimPriceEntry>{{IFixDefs::MDENTRYTYPE_ASK, 1.0903, 0, "A"},
                                                 {IFixDefs::MDENTRYTYPE_BID, 1.0901, 0, "B"},
                                                 {IFixDefs::MDENTRYTYPE_ASK, 1.5},
                                                 {IFixDefs::MDENTRYTYPE_LOW, 1.08}}}}));
    ASSERT_TRUE(server->waitUntil([&] { return offer() && offer()->getAsk() == 1.0903; }));
    EXPECT_STREQ(offer()->getAskTradable(), "I") << "the first ask entry counts";
    EXPECT_DOUBLE_EQ(offer()->getBid(), 1.0901) << "a final price: no bid adjustment";
    // The entry's condition decides this: B on the bid gives N, while A on the ask gave I.
    EXPECT_STREQ(offer()->getBidTradable(), "N");
    // 1.08 plus the adjustment of 0.00002 makes 1.08002, whereas the bid above stays at 1.0901 as
    // sent.
    EXPECT_DOUBLE_EQ(offer()->getLow(), 1.08 + 0.00002) << "the low takes the bid adjustment (CalcLowByBid)";
    EXPECT_EQ(offers->size(), 2) << "the quote of an unknown instrument adds no offer";
}

TEST_F(TableManagerEndToEndTest, WithoutTheTableManagerTheSessionHandsOutNoneAndAsksForNoTable)
{
    // Replaces the choice made in SetUp and has to come before the login.
    session->useTableManager(No, nullptr);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    EXPECT_FALSE(tables());
    // The counts cannot be negative, so a sum of 0 means that none of the three commands was sent.
    EXPECT_EQ(commandsReceived(46) + commandsReceived(44) + commandsReceived(67), 0);
}

} // namespace
} // namespace ztg::test
