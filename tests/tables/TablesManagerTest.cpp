// The table manager over a recording session: tables loaded on first use, a trader's
// orders and trades account by account, the life of one load (stale rows purged, a
// reject or a foreign answer failing it), the manager's one status, the least base unit
// size and the login's tables.
#include "IZTGTableResponseReaders.h"
#include "tables/TablesManagerFixture.h"

#include <gmock/gmock.h>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::IsEmpty;

// Nothing here completes by itself: a load leaves its requests in session.sent(), and the test
// ends it by answering, rejecting or closing the session. The steps between can therefore be
// checked while a table is still Refreshing.
class TablesManagerTest : public TablesManagerFixture<>
{
};

TEST_F(TablesManagerTest, TablesLoadOnFirstUseOnlyAndMessagesAreNeverAskedFor)
{
    // Asking for the table is what starts its load. The second call finds it Refreshing, returns
    // the same object and sends nothing more.
    const Ref<IZTGTable> first = table(Orders);
    const Ref<IZTGTable> second = table(Orders);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->getStatus(), Refreshing);
    ASSERT_EQ(session.sent().size(), 1u) << "a trader without accounts: one request";
    // The id is "T", the table type (Orders is 2) and a load number, so a later load can be told
    // from an earlier one: the closed trades go from "T4-1" to "T4-2".
    EXPECT_STREQ(session.sent()[0]->getRequestID(), "T2-1");

    const Ref<IZTGTable> messages = table(Messages);
    EXPECT_EQ(messages->getStatus(), Refreshed);
    const Ref<IZTGTable> byType = Ref<IZTGTable>::adopt(manager->getTableByType(Trades));
    EXPECT_EQ(byType->getStatus(), Initial) << "getTableByType starts no load";
    EXPECT_EQ(session.sent().size(), 1u);

    // A type outside the enum gives null from both getters, whether it is above the range or below
    // zero.
    EXPECT_EQ(manager->getTableByType(static_cast<ZTGTableType>(7)), nullptr);
    EXPECT_EQ(manager->getTable(static_cast<ZTGTableType>(-1)), nullptr);
    EXPECT_STREQ(manager->getAccountID(), "");
    EXPECT_EQ(manager->getBaseCurrencyPrecision(), 2);
}

TEST_F(TablesManagerTest, NoLoadStartsWithoutASessionOrWhileItIsDisconnecting)
{
    // The session is present here but on its way out, so asking for the table must leave it
    // Initial instead of Refreshing.
    session.status = Disconnecting;
    EXPECT_EQ(table(Orders)->getStatus(), Initial);
    // Detaching comes before the status goes back to Connected, so the second half depends on the
    // absent session alone and not on its status.
    manager->detachSession();
    session.status = Connected;
    EXPECT_EQ(table(ClosedTrades)->getStatus(), Initial);
    EXPECT_THAT(session.sent(), IsEmpty());
}

TEST_F(TablesManagerTest, ALoadAnsweredReplacesTheRowsAndRemovesThoseNotSentAgain)
{
    const Ref<IZTGTable> closed = table(ClosedTrades);
    // The answer is matched to the load by its request id. Both the response type and the table
    // tag have to be those of the closed trades for the rows to be taken.
    session.answer("T4-1", GetClosedTrades, resultSet("CLSDTRADE", {"C1", "C2"}));
    EXPECT_EQ(closed->getStatus(), Refreshed);
    EXPECT_THAT(rowIds(*closed), UnorderedElementsAre("C1", "C2"));
    // The load listens to the session only while it runs. If its listener stayed behind, each
    // refresh would add one more.
    EXPECT_EQ(session.listenerCount(), 1u) << "only the updates listener stays";

    // Subscribed after the first load, so the listener hears only the deletions that the second
    // one causes.
    const Ref<RecordingListener> rows = makeRef<RecordingListener>();
    closed->subscribeUpdate(Delete, rows.get());
    manager->closedTrades().refresh();
    // C2 is in both answers and stays without a Delete event, C3 is new, and C1 was not sent
    // again, so it is the single row purged.
    session.answer("T4-2", GetClosedTrades, resultSet("CLSDTRADE", {"C2", "C3"}));
    EXPECT_THAT(rowIds(*closed), UnorderedElementsAre("C2", "C3"));
    ASSERT_EQ(rows->events().size(), 1u);
    EXPECT_EQ(rows->events()[0].rowId, "C1");
    closed->unsubscribeUpdate(Delete, rows.get());
}

TEST_F(TablesManagerTest, AnAnswerOfAnotherTableFailsTheLoadAndKeepsTheRows)
{
    const Ref<IZTGTable> closed = table(ClosedTrades);
    session.answer("T4-1", GetClosedTrades, resultSet("CLSDTRADE", {"C1"}));
    manager->closedTrades().refresh();
    // The request id is the awaited one, but the content is accounts. The load must fail before it
    // purges anything, or C1 would be lost to an answer that says nothing about closed trades.
    session.answer("T4-2", GetAccounts, resultSet("ACCT", {"A1"}));
    EXPECT_EQ(closed->getStatus(), Failed);
    EXPECT_THAT(rowIds(*closed), UnorderedElementsAre("C1"));
    EXPECT_TRUE(manager->closedTrades().eventsProcessor()->isEnabled()) << "later updates still reach listeners";
}

TEST_F(TablesManagerTest, ARejectedLoadFailsAndARefreshAnsweredBringsTheStatusBack)
{
    // With an account present, a trader's orders and trades are asked for by a parent request with
    // one child per account, which is why the ids below are taken from child requests.
    loadAccounts({makeAccount("A1")});
    table(Orders);
    table(Trades);
    table(ClosedTrades);
    manager->refreshTradingTables(); // the three are loading already: no second request
    manager->onLoginCompleted();
    EXPECT_EQ(manager->getStatus(), TablesLoading);

    const auto sent = session.sent();
    ASSERT_EQ(sent.size(), 4u) << "three loads and the accounts properties";
    // Answers the accounts properties, so that only the three table loads are still open.
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    // getChildRequest hands out a reference that the caller owns, and adopt takes it over without
    // adding another. Index 0 is the child of A1, the only account.
    const Ref<IZTGRequest> ordersChild = Ref<IZTGRequest>::adopt(sent[0]->getChildRequest(0));
    const Ref<IZTGRequest> tradesChild = Ref<IZTGRequest>::adopt(sent[1]->getChildRequest(0));
    // Rejecting the child fails the whole orders load. This is the first status the listener
    // hears, TablesLoadFailed.
    session.reject(ordersChild->getRequestID());
    EXPECT_EQ(manager->orders().getStatus(), Failed);
    EXPECT_TRUE(manager->orders().eventsProcessor()->isEnabled());
    // Trades and closed trades now finish well, yet the manager stays at TablesLoadFailed because
    // orders is still Failed, and the listener hears nothing new.
    session.answer(tradesChild->getRequestID(), GetTrades, resultSet("TRADE", {"T1"}));
    session.answer(sent[2]->getRequestID(), GetClosedTrades, resultSet("CLSDTRADE", {}));

    // The retry moves orders from Failed to Refreshing, which gives the second status heard,
    // TablesLoading. Its answer then gives the third, TablesLoaded.
    manager->orders().refresh();
    const Ref<IZTGRequest> retry = Ref<IZTGRequest>::adopt(session.sent().back()->getChildRequest(0));
    session.answer(retry->getRequestID(), GetOrders, resultSet("ORDER", {"O1"}));
    EXPECT_EQ(manager->getStatus(), TablesLoaded);
    EXPECT_THAT(listener->heard(), ElementsAre(TablesLoadFailed, TablesLoading, TablesLoaded));
    EXPECT_THAT(rowIds(manager->orders()), UnorderedElementsAre("O1"));
}

TEST_F(TablesManagerTest, AnEndedConnectionFailsTheLoadSoThatARefreshCanRetry)
{
    table(ClosedTrades);
    // A refresh during a load must not send a second request, since two answers would then compete
    // for the same rows.
    manager->refreshTableOfType(ClosedTrades); // ignored: loading
    ASSERT_EQ(session.sent().size(), 1u);
    // What the session does when the trading connection closes.
    session.endListening();
    EXPECT_EQ(manager->closedTrades().getStatus(), Failed);
    // The same call as above now sends a request, because the table is Failed and no longer
    // loading.
    manager->refreshTableOfType(ClosedTrades);
    EXPECT_EQ(session.sent().size(), 2u);
}

TEST_F(TablesManagerTest, AnExpiredLoadRequestFailsTheLoadAndItsLateAnswerIsIgnored)
{
    loadAccounts({makeAccount("A1")});
    const Ref<IZTGTable> orders = table(Orders);
    const Ref<IZTGRequest> batch = session.sent().at(0);
    const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(batch->getChildRequest(0));
    // The rejection names the parent request, while the load waits for its children's answers. It
    // has to recognise both ids, or an expired parent would leave the table Refreshing for good.
    session.reject(batch->getRequestID(), "Timeout (10 ms) was elapsed");
    EXPECT_EQ(orders->getStatus(), Failed);
    // The load also tells the session to drop the expired request, naming the parent's id.
    EXPECT_THAT(session.forgotten(), ElementsAre(batch->getRequestID()));
    // This child id was awaited until the failure. Its late answer may neither add O1 nor turn
    // Failed into Refreshed.
    session.answer(child->getRequestID(), GetOrders, resultSet("ORDER", {"O1"}));
    EXPECT_EQ(orders->getStatus(), Failed);
    EXPECT_EQ(orders->size(), 0);
    manager->orders().refresh();
    EXPECT_EQ(session.sent().size(), 2u) << "a failed load can be retried";
}

// One user kind with a set of accounts, and the form of orders request that must follow from them.
struct AccountsCase
{
    const char *name;
    unsigned userKind;
    std::vector<std::pair<const char *, const char *>> accounts; // AccountID, AccountKind
    const char *ordersRequest; // "one", "accounts" or "failed"
    // Compared only when ordersRequest is "accounts"; the 0 of the other cases is not checked.
    std::size_t pendingChildren;
};

class PerAccountLoadTest : public TablesManagerTest, public ::testing::WithParamInterface<AccountsCase>
{
};

TEST_P(PerAccountLoadTest, OrdersAreAskedForAsTheUserKindAndAccountsSay)
{
    const AccountsCase &c = GetParam();
    // The trade desk and the accounts are set up before the table is asked for, because the load
    // picks its form of request at the moment it starts.
    session.tradeDesk = makeRef<KindTradeDesk>(c.userKind);
    std::vector<Ref<AccountRow>> accounts;
    for (const auto &[id, kind] : c.accounts)
        accounts.push_back(makeAccount(id, kind));
    loadAccounts(accounts);
    const Ref<IZTGTable> orders = table(Orders);
    const auto sent = session.sent();
    // With accounts present but none to ask for, the load fails at once and sends nothing, so the
    // test must return before it looks at a first request.
    if (std::string(c.ordersRequest) == "failed") {
        EXPECT_EQ(orders->getStatus(), Failed);
        EXPECT_THAT(sent, IsEmpty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    if (std::string(c.ordersRequest) == "one") {
        // The single request carries the load's own id, and that id is the one awaited.
        EXPECT_STREQ(sent[0]->getRequestID(), "T2-1");
        return;
    }
    EXPECT_EQ(static_cast<std::size_t>(sent[0]->getChildrenCount()), c.pendingChildren);
}

// An account of kind "38" is left out: A1 and A2 give one child, for A1. A2 alone leaves nobody to
// ask for and the load fails, whereas a trader with no accounts at all sends the single request.
// The lambda turns each case's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PerAccountLoadTest,
    ::testing::Values(AccountsCase{"TraderWithoutAccounts", UserTrader, {}, "one", 0},
                      AccountsCase{"Customer", UserCustomer, {{"A1", "32"}}, "one", 0},
                      AccountsCase{"TraderSkipsKind38", UserTrader, {{"A1", "32"}, {"A2", "38"}}, "accounts", 1},
                      AccountsCase{"TraderWithOnlyKind38", UserTrader, {{"A2", "38"}}, "failed", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TablesManagerTest, SixtyAccountsGetOneNestedRequestAndTheOrdersLoadEndsWithTheSixtiethAnswer)
{
    // The ids run from A0 to A59.
    std::vector<Ref<AccountRow>> accounts;
    for (int i = 0; i < 60; ++i)
        accounts.push_back(makeAccount(std::string("A").append(std::to_string(i)).c_str()));
    loadAccounts(accounts);
    const Ref<IZTGTable> orders = table(Orders);
    ASSERT_EQ(session.sent().size(), 1u);
    const Ref<IZTGRequest> nested = session.sent()[0];
    EXPECT_STREQ(nested->getRequestID(), "nested");
    std::vector<std::string> children;
    // The request has two levels here: the outer one holds batches, and each batch holds the
    // requests of single accounts. Only the innermost ids are collected, as these are the ones the
    // load waits for.
    for (int b = 0; b < nested->getChildrenCount(); ++b) {
        const Ref<IZTGRequest> batch = Ref<IZTGRequest>::adopt(nested->getChildRequest(b));
        for (int c = 0; c < batch->getChildrenCount(); ++c)
            children.emplace_back(Ref<IZTGRequest>::adopt(batch->getChildRequest(c))->getRequestID());
    }
    ASSERT_EQ(children.size(), 60u);
    session.answer(Ref<IZTGRequest>::adopt(nested->getChildRequest(0))->getRequestID(), GetOrders,
                   resultSet("ORDER", {"X"})); // a batch's own id is not waited for
    // The bound i + 1 leaves out the last child, so the loop gives 59 answers and the table must
    // still be Refreshing after each of them.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        session.answer(children[i], GetOrders, resultSet("ORDER", {std::string("O").append(std::to_string(i))}));
        ASSERT_EQ(orders->getStatus(), Refreshing) << "after answer " << i + 1;
    }
    session.answer(children.back(), GetOrders, resultSet("ORDER", {"O59"}));
    EXPECT_EQ(orders->getStatus(), Refreshed);
    // The rows are O0 to O59, so the answers add up instead of replacing one another, and X from
    // the batch's id is not among them.
    EXPECT_EQ(orders->size(), 60);
}

TEST_F(TablesManagerTest, TheSummarysLoadIsTheTradesLoadAndTakesItsStatus)
{
    // The summary has no request of its own: asking for it starts the trades load, whose id has
    // the trades' type, 3.
    const Ref<IZTGTable> summary = table(Summary);
    EXPECT_EQ(summary->getStatus(), Refreshing) << "the summary's load is the trades'";
    ASSERT_EQ(session.sent().size(), 1u);
    EXPECT_STREQ(session.sent()[0]->getRequestID(), "T3-1");
    // Subscribed once the summary is already Refreshing, so the one event recorded is the end of
    // the load.
    const Ref<RecordingListener> statuses = makeRef<RecordingListener>();
    summary->subscribeStatus(statuses.get());
    session.answer("T3-1", GetTrades, resultSet("TRADE", {"T1"}));
    EXPECT_EQ(summary->getStatus(), Refreshed);
    ASSERT_EQ(statuses->events().size(), 1u);
    EXPECT_EQ(statuses->events()[0].status, Refreshed);
    summary->unsubscribeStatus(statuses.get());
}

TEST_F(TablesManagerTest, TheLeastBaseUnitSizeIsKeptOnlyOnceTheAccountsAreIn)
{
    manager->setDefaultBaseUnitSize(5000);
    EXPECT_EQ(manager->getLeastBaseUnitSize(), 5000);
    // A row alone is not enough. Until the accounts are loaded the default is returned and not
    // kept, otherwise 5000 would still be returned further down.
    manager->accounts().addRow(makeAccount("A1", "32", 10000).get());
    EXPECT_EQ(manager->getLeastBaseUnitSize(), 5000) << "the accounts table is still Initial";
    // A3's size of 0 does not count as a size. If it did, the least would be 0 instead of A2's
    // 1000.
    loadAccounts({makeAccount("A2", "32", 1000), makeAccount("A3", "32", 0)});
    EXPECT_EQ(manager->getLeastBaseUnitSize(), 1000);
    // A4 is smaller, but the value found after the load is kept and not computed again, so the
    // answer stays 1000 and not 100.
    manager->accounts().addRow(makeAccount("A4", "32", 100).get());
    EXPECT_EQ(manager->getLeastBaseUnitSize(), 1000);
}

TEST_F(TablesManagerTest, TheLoginsTablesAreFilledAndRefreshed)
{
    // The text passed in fills the table and marks it Refreshed, so asking for the table
    // afterwards starts no load.
    manager->loadInitialTable(Accounts, resultSet("ACCT", {"A1", "A2"}).c_str());
    const Ref<IZTGTable> accounts = table(Accounts);
    EXPECT_EQ(accounts->getStatus(), Refreshed);
    EXPECT_THAT(rowIds(*accounts), UnorderedElementsAre("A1", "A2"));
    // A result set without rows is a complete load too, and not a failure.
    manager->loadInitialTable(Offers, "0;OFFER;\n");
    EXPECT_EQ(table(Offers)->getStatus(), Refreshed);
    EXPECT_THAT(session.sent(), IsEmpty());
}

TEST_F(TablesManagerTest, ADealersOrdersLoadWithOneRequest)
{
    // A second manager next to the fixture's, on the same recording session, so the test also has
    // to detach it itself.
    const auto dealer = makeRef<ManagerOverFactory<DealerTablesManager>>(nullptr);
    dealer->setSession(&session);
    session.tradeDesk = makeRef<KindTradeDesk>(UserDealer);
    // The account matters: for a trader it would lead to a child request, and the check for 0
    // children shows that a dealer's load does not go by accounts.
    for (const Ref<AccountRow> &account : {makeAccount("A1")})
        dealer->accounts().addRow(account.get());
    dealer->accounts().finishLoad(Refreshed);
    // Called only to start the load. The adopted reference is released again at the end of the
    // statement.
    Ref<IZTGTable>::adopt(dealer->getTable(Orders));
    ASSERT_EQ(session.sent().size(), 1u);
    EXPECT_EQ(session.sent()[0]->getChildrenCount(), 0);
    // The two casts show that the dealer's orders table is a class of its own and not a kind of
    // OrdersTable.
    EXPECT_NE(dynamic_cast<OrdersDealerTable *>(&dealer->orders()), nullptr);
    EXPECT_EQ(dynamic_cast<OrdersTable *>(&dealer->orders()), nullptr);
    // The orders load is still unanswered, so it is ended before the manager lets go of the
    // session.
    session.endListening();
    dealer->detachSession();
}

TEST_F(TablesManagerTest, XmlOffersBecomeRowsWithoutMarkupFlagsAndXmlAccountsRows)
{
    // The instrument has to be known before its offer arrives, since it supplies the symbol and
    // both price adjustments.
    auto info = std::make_unique<InstrumentInfo>();
    info->OfferID = "1";
    info->Instr = "EUR/USD";
    info->BidAdj = 0.0002;
    info->AskAdj = -0.0001;
    Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable())->update(std::move(info));

    OfferRecordTarget *offers = manager->getOffersRecordTarget();
    OfferFields finalPrices;
    finalPrices.OfferID = "1";
    // Bid is taken as a final price, while rawBid further down is one that still needs its
    // adjustment.
    finalPrices.Bid = 1.2345;
    finalPrices.Low = 1.2;
    offers->addOffer(finalPrices);
    OfferFields unknown;
    unknown.OfferID = "9";
    offers->addOffer(unknown);
    // Adding records does not finish a load; the status is set by this separate call once the
    // records are in.
    manager->setTableStatus(Offers, Refreshed);

    // The local variable hides the fixture's function of the same name even in its own
    // initialiser, hence this->.
    const Ref<IZTGTable> table = this->table(Offers);
    EXPECT_EQ(table->getStatus(), Refreshed);
    ASSERT_THAT(rowIds(*table), ElementsAre("1")) << "an offer of an unknown instrument is dropped";
    IZTGOfferTableRow *found = nullptr;
    ASSERT_TRUE(manager->offers().findRow("1", found));
    const auto offer = Ref<IZTGOfferTableRow>::adopt(found);
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    EXPECT_DOUBLE_EQ(offer->getBid(), 1.2345) << "a final price takes no adjustment";
    // The ask adjustment is negative, so 1.2 becomes 1.1999.
    EXPECT_DOUBLE_EQ(offer->getLow(), 1.2 - 0.0001) << "without markup flags the low takes the ask adjustment";

    // The second way for offers: the target fills the reader returned with it and not the
    // manager's table.
    OfferRecordTarget *target = nullptr;
    const auto reader = Ref<IZTGOffersTableResponseReader>::adopt(manager->createOffersReader(target));
    ASSERT_TRUE(reader && target);
    OfferFields raw;
    raw.OfferID = "1";
    raw.rawBid = 1.5;
    target->addOffer(raw);
    ASSERT_EQ(reader->size(), 1);
    EXPECT_DOUBLE_EQ(Ref<IZTGOfferRow>::adopt(reader->getRow(0))->getBid(), 1.5 + 0.0002) << "a raw price is adjusted";
    EXPECT_EQ(manager->offers().size(), 1) << "the reader's offers stay out of the table";

    AccountFields account;
    account.AccountID = "A1";
    account.BaseUnitSize = 1000;
    manager->getAccountsRecordTarget()->addAccount(account);
    // A Failed status set after the records leaves the added row in place.
    manager->setTableStatus(Accounts, Failed);
    EXPECT_THAT(rowIds(manager->accounts()), ElementsAre("A1"));
    EXPECT_EQ(manager->accounts().getStatus(), Failed);
}

// Uses no fixture, because the manager has to be destroyed in the middle of the test while its
// tables live on.
TEST(TablesManagerLifetime, TablesAndQueuesTheHostKeepsNoLongerReachTheManagerOnceItIsGone)
{
    auto manager = makeRef<TablesManager>(nullptr);
    const auto offers = Ref<IZTGTable>::adopt(manager->getTableByType(Offers));
    // share adds a reference to an object still owned elsewhere, unlike adopt above, which takes
    // over one already handed out.
    const auto closedTrades = Ref<ClosedTradesTable>::share(&manager->closedTrades());
    IZTGAllEventQueue *kept = offers->createAllEventQueue(false);
    ASSERT_TRUE(kept);
    // Releases the manager. The two tables survive through the references held here and must no
    // longer call into it.
    manager = nullptr;

    // One queue dates from before the manager's end and one from after it; the table must be able
    // to release both by itself.
    IZTGAllEventQueue *later = offers->createAllEventQueue(false);
    ASSERT_TRUE(later);
    offers->releaseAllEventQueue(later);
    offers->releaseAllEventQueue(kept);
    // The closed trades' processor looks for the trade's offer through the manager.
    closedTrades->addRow(makeClosedTradeAt("C1", 45306.5));
    EXPECT_EQ(closedTrades->size(), 1);
}

} // namespace
} // namespace ztg::testing

namespace ztg::testing {
namespace {

TEST_F(TablesManagerTest, AChangeOfTheAccountsPropertiesRecomputesTheMargins)
{
    auto instrument = std::make_unique<InstrumentInfo>();
    instrument->OfferID = "1";
    instrument->Instr = "EUR/USD";
    instrument->InstrumentType = 1;
    instrument->BaseUnitSize = 10000;
    instrument->PointSize = 0.0001;
    // The instrument, offer, account and trade are all in place before any margin record, so the
    // later change of margin can come only from the accounts properties.
    Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable())->update(std::move(instrument));
    auto offer = std::make_unique<OfferData>();
    offer->OfferID = "1";
    offer->Instrument = "EUR/USD";
    manager->offers().addRow(makeRef<OfferRow>(std::move(offer), false).get());
    const Ref<AccountRow> account = makeAccount("A1");
    account->data().LeverageProfileID = "P1";
    manager->accounts().addRow(account.get());
    const Ref<TradeRow> trade = makeTrade("T1", 100000);
    trade->data().AccountID = "A1";
    trade->data().OfferID = "1";
    trade->data().BuySell = "B";
    manager->trades().addRow(trade.get());
    EXPECT_EQ(account->getUsedMargin(), 0.0) << "no margin data yet";

    // The record is found by the account's profile "P1" and the offer "1". The results match the
    // amount times its two rates: 100000 * 0.01 = 1000 and 100000 * 0.02 = 2000.
    manager->accountsProperties().putRecord({"P1", "1", 0.01, 0.02, 0, ""});
    // Announces the change. No trade or account is touched afterwards, so the new margins come
    // from this call.
    manager->accountsProperties().fireChanged();
    EXPECT_DOUBLE_EQ(account->getUsedMargin(), 1000);
    EXPECT_DOUBLE_EQ(account->getUsedMargin3(), 2000);
    EXPECT_DOUBLE_EQ(trade->getUsedMargin(), 1000);
}

} // namespace
} // namespace ztg::testing
