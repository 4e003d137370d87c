// One account's table manager: one per account, its own account, orders, trades and
// closed trades (loaded at once, kept by the account's pushes only), the shared tables,
// a dealer's own instruments and accounts properties, its load status and its end with
// the login.
#include "records/rows/MessageRow.h"
#include "tables/TablesManagerFixture.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace ztg::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps each status together with the manager that reported it, since one listener hears both a
// session-wide manager and its by-account managers. The mutex allows reports from another thread,
// and heard() returns a copy so that a test searches a list that no longer changes.
class ManagersHeard final : public TThreadSafeAddRefImpl<IZTGTableManagerListener>
{
public:
    void onStatusChanged(ZTGTableManagerStatus status, IZTGTableManager *manager) override
    {
        const std::lock_guard guard(m_mutex);
        m_heard.emplace_back(status, manager);
    }
    std::vector<std::pair<ZTGTableManagerStatus, IZTGTableManager *>> heard() const
    {
        const std::lock_guard guard(m_mutex);
        return m_heard;
    }

private:
    mutable std::mutex m_mutex;
    // The pointers hold no reference; they are there to be compared, not followed.
    std::vector<std::pair<ZTGTableManagerStatus, IZTGTableManager *>> m_heard;
};

// Orders and trades keep their id in fields of different names, so the caller passes a pointer to
// the member, and one function builds the three kinds of row.
template <class Row, class Data>
Ref<Row> rowOf(const char *id, const char *accountId, CompactText Data::*idField)
{
    auto record = std::make_unique<Data>();
    (*record).*idField = id;
    record->AccountID = accountId;
    return makeRef<Row>(std::move(record), false);
}

Ref<OrderRow> orderOf(const char *id, const char *accountId) { return rowOf<OrderRow>(id, accountId, &OrderData::OrderID); }
Ref<TradeRow> tradeOf(const char *id, const char *accountId) { return rowOf<TradeRow>(id, accountId, &TradeData::TradeID); }
Ref<ClosedTradeRow> closedTradeOf(const char *id, const char *accountId)
{
    return rowOf<ClosedTradeRow>(id, accountId, &ClosedTradeData::TradeID);
}

// Sets up a session-wide manager with accounts A and B loaded. Tests ask it for the manager of one
// account and feed both through push().
class TableManagerByAccountTest : public TablesManagerFixture<>
{
protected:
    void SetUp() override
    {
        TablesManagerFixture::SetUp();
        // The reader ignores the response it is given and returns whatever next holds, so a test
        // states the table changes directly instead of writing out a message.
        manager->setUpdatesReading([this](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
            return std::make_unique<ListedItems>(next);
        });
        Ref<AccountRow> a = makeAccount("A");
        auto &data = a->data();
        // Values other than zero, so that zeros in the by-account copy prove a reset and not
        // merely an equal start.
        data.UsedMargin = 12.5;
        data.GrossPL = 3;
        data.UsableMarginInPercentage = 40;
        loadAccounts({a, makeAccount("B")});
    }
    void push(std::vector<Item> items)
    {
        // Has to be set before the message goes out, because the reader takes its items from here
        // when the message is handled. The message itself can stay empty.
        next = std::move(items);
        const Ref<Response> message = makeRef<Response>("", TablesUpdates, "");
        session.push(message.get());
    }
    Ref<TableManagerByAccount> byAccount(const char *accountId)
    {
        // The returned pointer carries a reference, which the Ref takes over; a null result
        // becomes an empty Ref.
        return Ref<TableManagerByAccount>::adopt(manager->getTableManagerByAccount(accountId));
    }
    std::vector<std::string> sentIds() const
    {
        std::vector<std::string> ids;
        for (const Ref<IZTGRequest> &request : session.sent())
            ids.emplace_back(request->getRequestID());
        return ids;
    }

    std::vector<Item> next;
};

TEST_F(TableManagerByAccountTest, OneManagerPerAccountHoldingThatAccountAlone)
{
    const Ref<TableManagerByAccount> first = byAccount("A");
    ASSERT_TRUE(first);
    EXPECT_EQ(byAccount("A"), first);
    EXPECT_NE(byAccount("B"), first);
    // A manager is made just for an account found in the accounts table, so that table must be
    // filled first.
    EXPECT_EQ(byAccount("Z"), nullptr) << "an account the accounts table does not hold";
    EXPECT_EQ(manager->getTableManagerByAccount(nullptr), nullptr);
    EXPECT_STREQ(first->getAccountID(), "A");

    EXPECT_THAT(rowIds(first->accounts()), ElementsAre("A"));
    EXPECT_EQ(first->accounts().getStatus(), Refreshed);
    IZTGAccountTableRow *found = nullptr;
    ASSERT_TRUE(first->accounts().findRow("A", found));
    const Ref<IZTGAccountTableRow> copy = Ref<IZTGAccountTableRow>::adopt(found);
    // The session's row holds 12.5, 3 and 40 in these columns. The copy drops them, as its figures
    // have to come from this manager's own tables.
    EXPECT_DOUBLE_EQ(copy->getUsedMargin(), 0) << "calculated columns start at zero";
    EXPECT_DOUBLE_EQ(copy->getGrossPL(), 0);
    EXPECT_EQ(copy->getUsableMarginInPercentage(), 0);
    IZTGAccountTableRow *original = nullptr;
    ASSERT_TRUE(manager->accounts().findRow("A", original));
    // With a row shared between the two tables, resetting the calculated columns here would wipe
    // them in the session-wide table as well.
    EXPECT_NE(Ref<IZTGAccountTableRow>::adopt(original), copy) << "the manager holds a copy of the session's row";

    // Shared with the session-wide manager: offers, messages, instruments, accounts properties.
    EXPECT_EQ(Ref<IZTGTable>::adopt(first->getTable(Offers)), Ref<IZTGTable>::adopt(manager->getTableByType(Offers)));
    EXPECT_EQ(Ref<IZTGTable>::adopt(first->getTable(Messages)), Ref<IZTGTable>::adopt(manager->getTableByType(Messages)));
    EXPECT_EQ(Ref<InstrumentsTable>::adopt(first->getInstrumentsTable()),
              Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable()));
    EXPECT_EQ(Ref<AccountsPropertiesRecords>::adopt(first->getAccountsPropertiesTable()),
              Ref<AccountsPropertiesRecords>::adopt(manager->getAccountsPropertiesTable()));
    // Orders and the summary are per account, so here the two managers must give different tables.
    EXPECT_NE(Ref<IZTGTable>::adopt(first->getTableByType(Orders)), Ref<IZTGTable>::adopt(manager->getTableByType(Orders)));
    EXPECT_NE(Ref<IZTGTable>::adopt(first->getTableByType(Summary)), Ref<IZTGTable>::adopt(manager->getTableByType(Summary)));
}

// Asking for the manager is what starts the loading: no refresh is called, and the three tables
// are already waiting for their answers when the call returns.
TEST_F(TableManagerByAccountTest, ItsTradingTablesLoadAtOnceWithTheAccountsRequests)
{
    const Ref<TableManagerByAccount> managerA = byAccount("A");
    const std::vector<std::string> ids = sentIds();
    EXPECT_THAT(ids, Contains("R2-A")) << "orders";
    EXPECT_THAT(ids, Contains("R4-A")) << "closed trades";
    EXPECT_EQ(ids.size(), 3u) << "and the trades' request for its one account";
    EXPECT_EQ(managerA->orders().getStatus(), Refreshing);
    EXPECT_EQ(managerA->trades().getStatus(), Refreshing);
    EXPECT_EQ(managerA->closedTrades().getStatus(), Refreshing);
    // The existing manager is handed back, so the count of requests stays at three.
    byAccount("A");
    EXPECT_EQ(sentIds().size(), 3u) << "a second call starts nothing";
}

TEST_F(TableManagerByAccountTest, PushesOfItsOwnAccountAloneReachItsTables)
{
    const Ref<TableManagerByAccount> managerA = byAccount("A");
    // This ends the load of the session-wide orders alone. The account's own tables still wait for
    // their answers and take the pushed rows all the same.
    manager->orders().finishLoad(Refreshed);
    // One batch mixes rows to keep and rows to drop. "AB" begins with the account's id and ""
    // names no account, so the match has to be on the whole id; B2 is an insert into the accounts
    // table, which must go on holding A alone.
    push({{Orders, Insert, orderOf("O1", "B")},
          {Orders, Insert, orderOf("O2", "A")},
          {Trades, Insert, tradeOf("T1", "A")},
          {Trades, Insert, tradeOf("T2", "AB")},
          {ClosedTrades, Insert, closedTradeOf("C1", "A")},
          {ClosedTrades, Insert, closedTradeOf("C2", "")},
          {Accounts, Insert, makeAccount("B2")},
          {Accounts, Update, makeAccount("A", "36")}});
    EXPECT_THAT(rowIds(managerA->orders()), ElementsAre("O2"));
    EXPECT_THAT(rowIds(managerA->trades()), ElementsAre("T1"));
    EXPECT_THAT(rowIds(managerA->closedTrades()), ElementsAre("C1"));
    EXPECT_THAT(rowIds(managerA->accounts()), ElementsAre("A")) << "another account's insert stays out";
    IZTGAccountTableRow *account = nullptr;
    ASSERT_TRUE(managerA->accounts().findRow("A", account));
    EXPECT_STREQ(Ref<IZTGAccountTableRow>::adopt(account)->getAccountKind(), "36") << "its own account's update";

    IZTGOrderTableRow *own = nullptr;
    IZTGOrderTableRow *shared = nullptr;
    // The results are not checked here: a failed search leaves the pointer null, the Ref made from
    // it is empty, and the assertion below stops the test.
    managerA->orders().findRow("O2", own);
    manager->orders().findRow("O2", shared);
    const Ref<IZTGOrderTableRow> ownRow = Ref<IZTGOrderTableRow>::adopt(own);
    const Ref<IZTGOrderTableRow> sharedRow = Ref<IZTGOrderTableRow>::adopt(shared);
    ASSERT_TRUE(ownRow && sharedRow);
    // The push carried one row for O2. If both tables held that same object, a change made through
    // one would show up in the other.
    EXPECT_NE(ownRow, sharedRow) << "each table holds its own row";

    // The row passed in is a new object, so the delete finds its target by the order's id and not
    // by address.
    push({{Orders, Delete, orderOf("O2", "A")}});
    EXPECT_THAT(rowIds(managerA->orders()), IsEmpty());
}

// Messages and offers are shared with the session-wide manager. If the account's listener applied
// them too, one push would change the same table twice.
TEST_F(TableManagerByAccountTest, AMessageIsNotAppliedThroughTheAccountsListener)
{
    const Ref<TableManagerByAccount> managerA = byAccount("A");
    // Called directly and not through the session, so that the session-wide manager does not apply
    // the items and a zero size speaks for this listener alone.
    const Ref<ByAccountTablesUpdatesListener> listener = makeRef<ByAccountTablesUpdatesListener>(*managerA);
    ListedItems items({{Messages, Insert, makeMessage("M1", "hello")}, {Offers, Update, makeOffer("1")}});
    listener->applyTablesUpdates(items);
    EXPECT_EQ(managerA->getTableSize(Messages), 0);
    EXPECT_EQ(managerA->getTableSize(Offers), 0);
    listener->detach();
}

TEST_F(TableManagerByAccountTest, ItsStatusReachesTheHostsListenerWithItself)
{
    const auto heard = makeRef<ManagersHeard>();
    // The listener is given at construction, so this test builds its own manager on the fixture's
    // session.
    const auto withListener = makeRef<Tested>(heard.get());
    withListener->setSession(&session);
    withListener->setMode(Yes);
    // The account must be in the table and the table loaded before the manager for A is asked for
    // below.
    withListener->accounts().addRow(makeAccount("A").get());
    withListener->accounts().finishLoad(Refreshed);
    const Ref<TableManagerByAccount> managerA =
        Ref<TableManagerByAccount>::adopt(withListener->getTableManagerByAccount("A"));
    ASSERT_TRUE(managerA);
    for (const Ref<IZTGRequest> &request : session.sent()) {
        const std::string id = request->getRequestID();
        if (id == "R2-A")
            session.answer(id, GetOrders, resultSet("ORDER", {}));
        else if (id == "R4-A")
            session.answer(id, GetClosedTrades, resultSet("CLSDTRADE", {}));
        else
            for (const std::string &child : answeringIds(*request))
                session.answer(child, GetTrades, resultSet("TRADE", {}));
    }
    EXPECT_EQ(managerA->getStatus(), TablesLoaded);
    const auto events = heard->heard();
    // The pair names the by-account manager, so a status reported by the session-wide one to the
    // same listener would not satisfy this.
    EXPECT_TRUE(std::find(events.begin(), events.end(), std::make_pair(TablesLoaded, static_cast<IZTGTableManager *>(
                                                                                          managerA.get()))) != events.end());
    EXPECT_EQ(managerA->trades().getStatus(), Refreshed);
    // The summary has no request of its own; it counts as loaded once the trades are.
    EXPECT_EQ(Ref<IZTGTable>::adopt(managerA->getTable(Summary))->getStatus(), Refreshed) << "the summary follows the trades";
    withListener->detachSession();
}

/// A dealer's session-wide manager holding account A, instrument EUR/USD (OfferID 1) and
/// its offer.
class DealerManagerByAccountTest : public TableManagerByAccountTest
{
protected:
    void SetUp() override
    {
        TableManagerByAccountTest::SetUp();
        // The user kind is set before setSession, so that the dealer's manager meets a dealer's
        // session from the start.
        session.tradeDesk = makeRef<KindTradeDesk>(UserDealer);
        dealer->setSession(&session);
        dealer->setMode(Yes);
        dealer->setUpdatesReading([this](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
            return std::make_unique<ListedItems>(next);
        });
        dealer->accounts().addRow(makeAccount("A").get());
        dealer->accounts().finishLoad(Refreshed);
        // The shared instrument gets a minimum quantity of 0, so a later 2500 can have come from
        // the account's own answer alone.
        dealer->loadInitialInstruments(instruments("0").c_str());
        dealer->offers().addRow(makeOffer("1", "EUR/USD", 1.1).get());
        dealer->offers().finishLoad(Refreshed);
        session.sent(); // the login's own loads are not this test's
        // Comes last, since it needs account A in the table and sends its requests at once. A
        // failed assertion in SetUp also keeps the test body from running without a manager.
        managerA = Ref<TableManagerByAccount>::adopt(dealer->getTableManagerByAccount("A"));
        ASSERT_TRUE(managerA);
    }
    void TearDown() override
    {
        // The session stops listening before the manager lets it go, the same order as at a
        // login's end; the base class, which set up the session, comes last.
        session.endListening();
        dealer->detachSession();
        TableManagerByAccountTest::TearDown();
    }
    /// An "INSTRMT" answer with EUR/USD of that minimum quantity.
    static std::string instruments(const char *minQuantity)
    {
        return std::string("0;INSTRMT;\n")
            .append(sim::buildResultRow("INSTRMT", {{0, "1"}, {9, "EUR/USD"}, {32, minQuantity}, {36, "1000"}}))
            .append("\n");
    }
    /// Answers the account's orders, trades and closed trades with no rows.
    void answerTradingTables()
    {
        session.answer("R2-A", GetOrders, resultSet("ORDER", {}));
        session.answer("R3-A", GetTrades, resultSet("TRADE", {}));
        session.answer("R4-A", GetClosedTrades, resultSet("CLSDTRADE", {}));
    }
    // Looks for the account's manager by address, because the dealer's own manager reports to this
    // listener too.
    bool heardLoaded() const
    {
        const auto events = heard->heard();
        const auto loaded = std::make_pair(TablesLoaded, static_cast<IZTGTableManager *>(managerA.get()));
        return std::find(events.begin(), events.end(), loaded) != events.end();
    }

    Ref<ManagersHeard> heard = makeRef<ManagersHeard>();
    Ref<ManagerOverFactory<DealerTablesManager>> dealer = makeRef<ManagerOverFactory<DealerTablesManager>>(heard.get());
    Ref<TableManagerByAccount> managerA;
};

// For a dealer the load has five parts: accounts properties, instruments, orders, trades and
// closed trades. The test answers them in steps to show that the status holds back until the last
// one is in.
TEST_F(DealerManagerByAccountTest, ItLoadsItsOwnInstrumentsAndAccountsPropertiesBeforeItIsLoaded)
{
    const std::vector<std::string> ids = sentIds();
    ASSERT_GE(ids.size(), 5u);
    // The session has also recorded requests made before this manager existed, so just the last
    // five are compared, and in order.
    EXPECT_THAT(std::vector<std::string>(ids.end() - 5, ids.end()),
                ElementsAre("D143-A", "D141-A", "R2-A", "R3-A", "R4-A"))
        << "its own tables first, then its orders, trades and closed trades";
    const auto ownInstruments = Ref<InstrumentsTable>::adopt(managerA->getInstrumentsTable());
    EXPECT_NE(ownInstruments, Ref<InstrumentsTable>::adopt(dealer->getInstrumentsTable()));
    const auto ownProperties = Ref<AccountsPropertiesRecords>::adopt(managerA->getAccountsPropertiesTable());
    EXPECT_NE(ownProperties, Ref<AccountsPropertiesRecords>::adopt(dealer->getAccountsPropertiesTable()));
    EXPECT_EQ(managerA->accountPropertiesByAccount()->loadStatus().getStatus(), Refreshing);
    EXPECT_EQ(ownInstruments->findByInstrument("EUR/USD"), nullptr) << "nothing until its answer";

    answerTradingTables();
    // Orders, trades and closed trades are answered, which would be enough for a manager that
    // shares its instruments and properties; here two answers are still due.
    EXPECT_EQ(managerA->getStatus(), TablesLoading) << "its own tables are not in yet";
    session.answer("D143-A", MarginRequirementsResponse, "0;\nLP1;1;0.5;0.25;3;\n");
    EXPECT_EQ(managerA->getStatus(), TablesLoading);
    session.answer("D141-A", CommandResponse, instruments("2500"));
    EXPECT_EQ(managerA->getStatus(), TablesLoaded);
    EXPECT_TRUE(heardLoaded()) << "the host's listener hears it with this manager";

    ASSERT_TRUE(ownProperties->findRecord("LP1", "1"));
    EXPECT_DOUBLE_EQ(ownProperties->findRecord("LP1", "1")->Margin1, 0.5);
    // The record must not leak into the shared table, where it would apply to other accounts as
    // well.
    EXPECT_FALSE(Ref<AccountsPropertiesRecords>::adopt(dealer->getAccountsPropertiesTable())->findRecord("LP1", "1"));
    const std::shared_ptr<const InstrumentInfo> own = ownInstruments->findByInstrument("EUR/USD");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->MinQuantity, 2500);
    // Same instrument, two tables: 2500 from the account's answer, 0 from the dealer's first load.
    EXPECT_EQ(Ref<InstrumentsTable>::adopt(dealer->getInstrumentsTable())->findByInstrument("EUR/USD")->MinQuantity, 0);
    managerA->instrumentsByAccount()->refresh();
    EXPECT_EQ(sentIds().back(), "D141-A") << "a later refresh asks again";
}

TEST_F(DealerManagerByAccountTest, ARefusedOwnTableFailsTheManagersLoad)
{
    answerTradingTables();
    // An answer without rows still counts as loaded, so the failure below comes from the refused
    // instruments alone.
    session.answer("D143-A", MarginRequirementsResponse, "0;\n");
    session.reject("D141-A");
    EXPECT_EQ(managerA->instrumentsByAccount()->loadStatus().getStatus(), Failed);
    EXPECT_EQ(managerA->getStatus(), TablesLoadFailed);
    // A failed load must not be announced as loaded, even though four of the five parts arrived.
    EXPECT_FALSE(heardLoaded());
}

// The account has its own instruments but shares the offers, so a price change has to cross from
// the shared offers to the account's trades.
TEST_F(DealerManagerByAccountTest, ItsTradesFollowTheSharedOffersPrices)
{
    answerTradingTables();
    session.answer("D143-A", MarginRequirementsResponse, "0;\n");
    session.answer("D141-A", CommandResponse, instruments("0"));
    Ref<TradeRow> trade = makeTrade("T1");
    // The AccountID lets the push through to this manager, the OfferID ties the trade to the
    // offer, and "B" makes it close at the bid.
    trade->data().AccountID = "A";
    trade->data().OfferID = "1";
    trade->data().BuySell = "B";
    push({{Trades, Insert, trade}});
    ASSERT_THAT(rowIds(managerA->trades()), ElementsAre("T1"));
    // Moves the bid from 1.1 to 1.25. The trade itself is not pushed again, so its new close can
    // come from the offer alone.
    push({{Offers, Update, makeOffer("1", "EUR/USD", 1.25)}});
    IZTGTradeTableRow *found = nullptr;
    ASSERT_TRUE(managerA->trades().findRow("T1", found));
    EXPECT_DOUBLE_EQ(Ref<IZTGTradeTableRow>::adopt(found)->getClose(), 1.25)
        << "priced through the instruments the offers fire on, not its own copy";
}

TEST_F(TableManagerByAccountTest, TheLoginsEndLetsItsManagersGo)
{
    const std::size_t before = session.listenerCount();
    const Ref<TableManagerByAccount> managerA = byAccount("A");
    // The by-account manager listens to the session itself, so its listening has to end with the
    // login too.
    EXPECT_GT(session.listenerCount(), before);
    session.endListening();
    manager->detachSession();
    // The Ref held here keeps the manager alive after the login, but it no longer has a session.
    // Code that holds one past the end must expect null.
    EXPECT_EQ(managerA->getSession(), nullptr);
    EXPECT_EQ(byAccount("A"), nullptr) << "no manager once the login ended";
    EXPECT_EQ(manager->findTableManagerByAccount("A"), nullptr);
}

} // namespace
} // namespace ztg::testing
