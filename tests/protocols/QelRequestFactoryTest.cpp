/*
 * Checks that the QEL request factory turns each call into the right request, or returns null and
 * leaves a text that says why. The fixture joins one factory to a fake connection, which gives
 * request ids and the user id, and to a fake session, which gives the trade desk, its tables and
 * the chart state. Tests change these fakes between calls. Command requests are read back as a
 * code with named values, market data requests through the message they carry. The last error is
 * read right after its call, because the next call replaces it.
 */
#include "CZTGTransport.h"
#include "protocols/HostMessageRow.h"
#include "IZTGValueMap.h"
#include "common/MessageCatalogue.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/qel/QelParameterNames.h"
#include "protocols/qel/QelRequestFactory.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "IAccountIdsIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using fake::FakeFactorySession;
using fake::FakeUserSession;
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Any request that is not a CommandRequest gives an empty list, so an empty list alone does not
// prove that a command without parameters was made; the tests check the code as well.
Parameters paramsOf(IZTGRequest *request)
{
    Parameters params;
    if (auto *command = dynamic_cast<CommandRequest *>(request)) {
        for (const CommandRequest::Parameter &p : command->getParams())
            params.emplace_back(p.name, p.value);
    }
    return params;
}

// Zero stands for null and for a request of another type.
uint32_t codeOf(IZTGRequest *request)
{
    auto *command = dynamic_cast<CommandRequest *>(request);
    return command ? command->getCommandCode() : 0;
}

class QelRequestFactoryTest : public fake::FakeTransportTest
{
protected:
    QelRequestFactoryTest()
    {
        // This id comes back as "TraderID" 77 in the refresh requests, and EUR/USD below is the
        // one instrument added for the snapshot tests.
        connection.userId = 77;
        session.tradeDesk->tablesManager->instrumentsTable->add("1", "EUR/USD");
    }
    // The closed history size is static, so a test that sets it to 300 would otherwise change the
    // requests of the tests after it.
    ~QelRequestFactoryTest() override { CZTGTransport::setClosedHistorySize(-1); }
    static void SetUpTestSuite()
    {
        // Rules and parameter names are shared by the process and are filled once for the suite.
        // The registry is destroyed first so that rules left by another suite do not mix with
        // these.
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
    }

    // Takes over the reference a create call returns. A null result becomes an empty Ref, so
    // refusals can go through here too, and a request returned against expectation is still
    // released.
    Ref<IZTGRequest> take(IZTGRequest *request) { return Ref<IZTGRequest>::adopt(request); }
    Ref<IZTGTimeframe> timeframe(const char *id)
    {
        const Ref<IZTGTimeframeCollection> timeframes =
            Ref<IZTGTimeframeCollection>::adopt(factory->getTimeFrameCollection());
        // The collection is released on return, while the timeframe is handed out with a reference
        // of its own.
        return Ref<IZTGTimeframe>::adopt(timeframes->getByID(id));
    }
    std::string lastError() { return factory->getLastError(); }

    // Declared before the factory, which is given its address: members are destroyed in reverse
    // order, so the factory goes first and never outlives the session.
    FakeFactorySession session;
    Ref<QelRequestFactory> factory = makeRef<QelRequestFactory>(&connection, nullptr, &session);
};

TEST(QelParameterNames, WireIdsZeroTo118AndTheirKeysFillBothMaps)
{
    // Id 500 is outside the range that gets filled, so it shows whether old entries are removed.
    std::map<int, std::string> names{{500, "stale"}};
    std::map<int, int> keys{{500, 1}};
    fillQelParameterNames(names, keys);
    // 119 different ids with 0 as the lowest and 118 as the highest leave no room for a gap.
    ASSERT_EQ(names.size(), 119u);
    EXPECT_EQ(names.begin()->first, 0);
    EXPECT_EQ(names.rbegin()->first, 118);
    EXPECT_EQ(keys.size(), 88u);
    EXPECT_EQ(keys.count(500), 0u) << "both maps are emptied first";
    // Keys and wire ids are separate numberings: keys may be negative, and two keys can lead to
    // one name, as 2 and 60 both do with "AcctID".
    const std::pair<int, const char *> keyNames[] = {
        {2, "AcctID"},      {35, "LoginID"},          {6, "Quantity"},  {13, "QTXT"},       {26, "Status"},
        {28, "CONTINGENCY_TYPE"}, {29, "PRIMARY_QID"}, {30, "AcctReportID"}, {-100, "Type"}, {-106, "aDeliver"},
        {82, "EXPIRE_DT"},  {83, "PRICE_OFFSET_PIPS2"}, {60, "AcctID"}, {81, "EqtyLimit"},
    };
    for (const auto &[key, name] : keyNames)
        EXPECT_EQ(names[keys.at(key)], name) << "key " << key;
    const std::pair<int, const char *> wireNames[] = {
        {3, "Stage"}, {10, "Side"}, {41, "size"}, {42, "Status"}, {69, "Parties"}, {70, "CONTINGENCY_TYPE"},
    };
    for (const auto &[wireId, name] : wireNames)
        EXPECT_EQ(names[wireId], name) << "wire id " << wireId;
}

TEST_F(QelRequestFactoryTest, RefreshRequestsCarryTheQelCodeAndTheTraderWhereTheTableNamesIt)
{
    struct Case
    {
        unsigned userKind;
        ZTGTableType table;
        int closedHistorySize;
        uint32_t code;
        Parameters params;
    };
    const Parameters trader{{"TraderID", "77"}};
    // A closed history size of 300 adds "Size" in front of the trader id, and -1 leaves it out.
    // Dealers get no "Size" even with 300 set. Messages names no trader for either kind of user,
    // while Orders names one for traders but not for dealers.
    const Case cases[] = {
        {UserTrader, Offers, -1, 9, trader},
        {UserTrader, Accounts, -1, 5, trader},
        {UserTrader, Orders, -1, 8, trader},
        {UserTrader, Trades, -1, 10, trader},
        {UserTrader, ClosedTrades, 300, 67, {{"Size", "300"}, {"TraderID", "77"}}},
        {UserTrader, ClosedTrades, -1, 67, trader},
        {UserTrader, Messages, -1, 7, {}},
        {UserDealer, Offers, -1, 9, trader},
        {UserDealer, Orders, -1, 27, {}},
        {UserDealer, Trades, -1, 28, trader},
        {UserDealer, ClosedTrades, 300, 68, trader},
        {UserDealer, Messages, -1, 7, {}},
    };
    for (const Case &c : cases) {
        session.tradeDesk->userKind = c.userKind;
        CZTGTransport::setClosedHistorySize(c.closedHistorySize);
        const Ref<IZTGRequest> request = take(factory->createRefreshTableRequest(c.table));
        ASSERT_TRUE(request) << c.userKind << "/" << c.table << ": " << lastError();
        EXPECT_EQ(codeOf(request.get()), c.code) << c.userKind << "/" << c.table;
        EXPECT_EQ(paramsOf(request.get()), c.params) << c.userKind << "/" << c.table;
        // The fake numbers its ids from R1, and the case's position gives the expected number: the
        // first case is R1 and the twelfth R12. A refresh that took two ids, or none, would shift
        // all the later ones.
        EXPECT_STREQ(request->getRequestID(), ("R" + std::to_string(&c - cases + 1)).c_str());
    }
}

TEST_F(QelRequestFactoryTest, AnOrdersRefreshOfATraderWithAccountRowsAsksForTheRefreshByAccount)
{
    // With account rows present, a trader's Orders refresh has to name an account, so the plain
    // call is refused and points to the other method.
    session.tradeDesk->tablesManager->accountsSize = 2;
    EXPECT_FALSE(take(factory->createRefreshTableRequest(Orders)));
    EXPECT_EQ(lastError(), "Use 'createRefreshTableRequestByAccount' method to request the 'Orders' table");

    // Only the kind of user changes; the two account rows are still there.
    session.tradeDesk->userKind = UserCustomer;
    EXPECT_TRUE(take(factory->createRefreshTableRequest(Orders))) << "a customer is never sent there";
    EXPECT_EQ(lastError(), "") << "each call starts with an empty text";
}

TEST_F(QelRequestFactoryTest, EveryRefusedRefreshSaysWhy)
{
    EXPECT_FALSE(take(factory->createRefreshTableRequest(Summary)));
    EXPECT_EQ(lastError(), "Table type 6 has no refresh request.");

    // A size of -1 means there is no Accounts table, which is refused with its own text.
    session.tradeDesk->tablesManager->accountsSize = -1;
    EXPECT_FALSE(take(factory->createRefreshTableRequest(Orders)));
    EXPECT_EQ(lastError(), "The login has no Accounts table.");

    session.tradeDesk.reset();
    EXPECT_FALSE(take(factory->createRefreshTableRequest(Offers)));
    EXPECT_EQ(lastError(), "The login has no trade desk yet.");

    const Ref<QelRequestFactory> unconnected = makeRef<QelRequestFactory>(nullptr, nullptr, &session);
    // The desk is put back so that the connection is the only thing missing and the text can come
    // from nothing else.
    session.tradeDesk = makeRef<fake::FakeTradeDesk>();
    EXPECT_FALSE(take(unconnected->createRefreshTableRequest(Offers)));
    EXPECT_STREQ(unconnected->getLastError(), "There is no trading connection.");
}

TEST_F(QelRequestFactoryTest, RefreshByAccountAndByLoginNameTheAccountOrTheLogin)
{
    struct Case
    {
        bool byLogin;
        ZTGTableType table;
        uint32_t code;
    };
    // Offers has the same code 3 both ways, so there only the parameter tells the two methods
    // apart. The other tables have a code of their own for each method.
    const Case cases[] = {
        {false, Offers, 3}, {false, Orders, 46}, {false, Trades, 44}, {false, ClosedTrades, 70},
        {true, Offers, 3},  {true, Orders, 45},  {true, Trades, 43},  {true, ClosedTrades, 69},
    };
    for (const Case &c : cases) {
        const Ref<IZTGRequest> request = take(c.byLogin ? factory->createRefreshTableRequestByLogin(c.table, "L1")
                                                        : factory->createRefreshTableRequestByAccount(c.table, "A1"));
        ASSERT_TRUE(request) << c.table << ": " << lastError();
        EXPECT_EQ(codeOf(request.get()), c.code);
        EXPECT_EQ(paramsOf(request.get()), (c.byLogin ? Parameters{{"LoginID", "L1"}} : Parameters{{"AcctID", "A1"}}));
    }
    // These tables have no code for either method. The call must stop there and say which table
    // and which method were asked for, instead of sending a command with code -1.
    for (ZTGTableType table : {Accounts, Messages, Summary}) {
        EXPECT_FALSE(take(factory->createRefreshTableRequestByAccount(table, "A1")));
        EXPECT_EQ(lastError(), "Table type " + std::to_string(table) + " has no refresh request by account.");
        EXPECT_FALSE(take(factory->createRefreshTableRequestByLogin(table, "L1")));
        EXPECT_EQ(lastError(), "Table type " + std::to_string(table) + " has no refresh request by login.");
    }
}

TEST_F(QelRequestFactoryTest, CommandsByAccountOrLoginRefuseMissingArgumentsAndCodes)
{
    EXPECT_FALSE(take(factory->createCommandRequestByAccount(44, nullptr)));
    // The argument already carries its own quotes and the message adds another pair, so the
    // finished text shows them doubled.
    EXPECT_EQ(lastError(), formatRequiredParameter("'const char *accountID'"));
    EXPECT_FALSE(take(factory->createCommandRequestByLogin(43, nullptr)));
    EXPECT_EQ(lastError(), formatRequiredParameter("'const char *login'"));
    // The code is checked as well as the text argument; -1 is also what the code tables give for a
    // table without a command.
    EXPECT_FALSE(take(factory->createCommandRequestByAccount(-1, "A1")));
    EXPECT_EQ(lastError(), "Command code -1 is not a command.");
    connection.requestIdFailure = FakeUserSession::RequestIdFailure::Throw;
    EXPECT_FALSE(take(factory->createCommandRequestByLogin(43, "L1")));
    EXPECT_EQ(lastError(), "no request id");
}

TEST_F(QelRequestFactoryTest, ASuccessClearsTheLastFailureAndAFailureAfterSuccessesShowsAgain)
{
    struct Step
    {
        const char *account;
        std::string lastError;
    };
    // Covers each change of state: success to failure, failure to success, and two failures in a
    // row, where the second call must leave its text again and not an empty one.
    const Step steps[] = {
        {"A1", ""},
        {nullptr, formatRequiredParameter("'const char *accountID'")},
        {"A1", ""},
        {"A2", ""},
        {nullptr, formatRequiredParameter("'const char *accountID'")},
        {nullptr, formatRequiredParameter("'const char *accountID'")},
        {"A3", ""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(take(factory->createCommandRequestByAccount(44, steps[i].account)) != nullptr,
                  steps[i].account != nullptr)
            << "step " << i;
        EXPECT_EQ(lastError(), steps[i].lastError) << "step " << i;
    }
}

/// Accounts "A1", "A2", ... of a table that is refreshed or not.
class AccountIds final : public IAccountIdsIterator
{
public:
    AccountIds(bool refreshed, int count) : m_refreshed(refreshed), m_count(count) {}
    // Goes back to the start and tells whether the table is refreshed; the accounts may be used
    // only when this returns true.
    bool begin() override
    {
        m_index = 0;
        return m_refreshed;
    }
    // Moves first and then answers, so it has to be called before the first id is read. With a
    // count of 2 it gives "A1", then "A2", then false.
    bool next() override
    {
        if (m_index >= m_count)
            return false;
        m_current = "A" + std::to_string(++m_index);
        return true;
    }
    // The pointer is into m_current and holds only until next() is called again.
    const char *getAccountID() override { return m_current.c_str(); }

private:
    bool m_refreshed;
    int m_count;
    int m_index = 0;
    std::string m_current;
};

TEST_F(QelRequestFactoryTest, CommandsByAccountsMakeOneNestedBatchOfOneCommandPerAccount)
{
    AccountIds two(true, 2);
    const Ref<IZTGRequest> batch = take(factory->createCommandRequestByAccounts(59, &two));
    ASSERT_TRUE(batch);
    // The batch itself has a fixed id; each of its children is a full command with one account.
    EXPECT_STREQ(batch->getRequestID(), NestedBatchRequest::kRequestID);
    ASSERT_EQ(batch->getChildrenCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Ref<IZTGRequest> child = take(batch->getChildRequest(i));
        EXPECT_EQ(codeOf(child.get()), 59u);
        EXPECT_EQ(paramsOf(child.get()), (Parameters{{"AcctID", "A" + std::to_string(i + 1)}}));
    }

    AccountIds none(true, 0);
    // No accounts in a refreshed table is a valid case and gives an empty batch, not null.
    const Ref<IZTGRequest> empty = take(factory->createCommandRequestByAccounts(59, &none));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getChildrenCount(), 0);

    // The iterator could deliver two accounts, but begin() returns false, so none of them is used.
    AccountIds notRefreshed(false, 2);
    EXPECT_FALSE(take(factory->createCommandRequestByAccounts(59, &notRefreshed)));
    EXPECT_EQ(lastError(), "The Accounts table is not refreshed yet.");

    AccountIds failing(true, 3);
    // If a child cannot get its id, the whole batch is refused; a shorter batch would look
    // complete to the caller.
    connection.requestIdFailure = FakeUserSession::RequestIdFailure::Null;
    EXPECT_FALSE(take(factory->createCommandRequestByAccounts(59, &failing))) << "no account is left out silently";
    EXPECT_EQ(lastError(), "Failed to get request ID");
}

TEST_F(QelRequestFactoryTest, ParameterlessCommandsAreTheLoginTimeAndCommissionCommands)
{
    for (int kind : {3, 139, 159, 160, 164}) {
        const Ref<IZTGRequest> request = take(factory->createCommandRequest(kind));
        ASSERT_TRUE(request) << kind;
        EXPECT_EQ(codeOf(request.get()), static_cast<uint32_t>(kind));
        EXPECT_TRUE(paramsOf(request.get()).empty());
    }
    // Code 9 is a real command, the refresh of Offers, but it carries the trader id and so cannot
    // be made here.
    for (int kind : {2, 9, 0}) {
        EXPECT_FALSE(take(factory->createCommandRequest(kind))) << kind;
        EXPECT_EQ(lastError(), "Command kind " + std::to_string(kind) + " has no request without parameters.");
    }
    EXPECT_FALSE(createLogoutRequest(factory.get()));
}

TEST_F(QelRequestFactoryTest, ASnapshotRequestAsksThePriceServerForBarsOfTheTimeframe)
{
    const Ref<IZTGTimeframe> m5 = timeframe("m5");
    const Ref<IZTGRequest> request = take(factory->createMarketDataSnapshotRequest("EUR/USD", m5.get(), 300));
    ASSERT_TRUE(request) << lastError();
    auto *fixRequest = dynamic_cast<FixRequest *>(request.get());
    ASSERT_TRUE(fixRequest);
    // getMessage gives a reference that must be adopted. The cast pointer below only borrows from
    // it, so the message has to stay alive as long as marketData is used.
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(fixRequest->getMessage());
    auto *marketData = dynamic_cast<CMarketDataRequest *>(message.get());
    ASSERT_TRUE(marketData);
    EXPECT_STREQ(request->getRequestID(), "R1");
    EXPECT_EQ(marketData->requestId(), "R1");
    EXPECT_EQ(marketData->getMDReqID(), "R1");
    EXPECT_EQ(marketData->getSubscriptionRequestType(), CMarketDataRequest::Snapshot);
    EXPECT_EQ(marketData->getMDEntryTypes(), CMarketDataRequest::AskSide);
    EXPECT_EQ(marketData->getSymbols(), std::vector<std::string>{"EUR/USD"});
    EXPECT_EQ(marketData->getTimingInterval(), 2);
    EXPECT_EQ(marketData->getSettlType(), "");
    EXPECT_EQ(marketData->getMaxNoSnapshot(), 300);
    EXPECT_EQ(marketData->getMarketDepth(), 300);
    EXPECT_EQ(marketData->getTradingSessionID(), "ZELQ");
    EXPECT_EQ(marketData->getTradingSessionSubID(), "PriceServer");
    EXPECT_EQ(marketData->getResponseFormat(), "U2");

    // Writes into the message the request already holds, which is why the pointer taken earlier
    // sees the new values.
    factory->fillMarketDataSnapshotRequestTime(request.get(), 45296.25, 45297.5, true, 1);
    EXPECT_EQ(marketData->getStartDate(), 45296.25);
    EXPECT_EQ(marketData->getEndDate(), 45297.5);
    EXPECT_TRUE(marketData->getIncludeWeekends());
    EXPECT_EQ(marketData->getCandleOpenPriceType(), 1);
    factory->fillMarketDataSnapshotRequestTime(request.get(), 0, 0, false, 7);
    EXPECT_EQ(marketData->getCandleOpenPriceType(), 0) << "any mode but 1 is 0";
}

TEST_F(QelRequestFactoryTest, SnapshotTimeframesGiveThePeriodCodeAndNameTheMultiUnitBars)
{
    struct Case
    {
        const char *timeframe;
        int maxItems;
        int interval;
        const char *settlType;
        int maxNoSnapshot;
    };
    // H4 is the one case here that also passes its name on; m5, t1 and D1 are told by the interval
    // code alone. The D1 case asks for -5 items: the snapshot limit is raised to 0, while the
    // market depth checked below keeps the -5 as given.
    const Case cases[] = {
        {"m5", 10, 2, "", 10}, {"H4", 10, 5, "H4", 10}, {"t1", 10, 0, "", 10}, {"D1", -5, 6, "", 0},
    };
    for (const Case &c : cases) {
        const Ref<IZTGTimeframe> frame = timeframe(c.timeframe);
        const Ref<IZTGRequest> request = take(factory->createMarketDataSnapshotRequest("EUR/USD", frame.get(), c.maxItems));
        ASSERT_TRUE(request) << c.timeframe;
        const Ref<AFixObject> message = Ref<AFixObject>::adopt(dynamic_cast<FixRequest *>(request.get())->getMessage());
        auto *marketData = dynamic_cast<CMarketDataRequest *>(message.get());
        EXPECT_EQ(marketData->getTimingInterval(), c.interval) << c.timeframe;
        EXPECT_EQ(marketData->getSettlType(), c.settlType) << c.timeframe;
        EXPECT_EQ(marketData->getMaxNoSnapshot(), c.maxNoSnapshot) << c.timeframe;
        EXPECT_EQ(marketData->getMarketDepth(), c.maxItems) << c.timeframe;
    }
}

TEST_F(QelRequestFactoryTest, SnapshotChecksTheChartSessionFirstThenTheArgumentsThenTheInstrument)
{
    const Ref<IZTGTimeframe> m5 = timeframe("m5");
    struct Case
    {
        int chartMode;
        ZTGChartSessionStatus chartStatus;
        const char *instrument;
        IZTGTimeframe *timeframe;
        std::string error;
    };
    // The first case has both arguments null as well, yet gets the session's text, which proves
    // that check runs first. Mode 0 is refused even when connected, mode 2 needs Connected, and
    // mode 1 passes while disconnected, so the third case reaches the instrument check.
    const Case cases[] = {
        {2, ZTGChartSessionStatus::Connecting, nullptr, nullptr, "Can't create the market data snapshot request."},
        {0, ZTGChartSessionStatus::Connected, "EUR/USD", m5.get(), "Can't create the market data snapshot request."},
        {1, ZTGChartSessionStatus::Disconnected, nullptr, m5.get(),
         "The required parameter ''const char *instrument'' must be specified"},
        {2, ZTGChartSessionStatus::Connected, "EUR/USD", nullptr,
         "The required parameter ''IZTGTimeframe *timeframe'' must be specified"},
        {1, ZTGChartSessionStatus::Connected, "XAU/EUR", m5.get(), "Instrument 'XAU/EUR' is not known."},
    };
    for (const Case &c : cases) {
        session.chartSessionMode = c.chartMode;
        session.chartSessionStatus = c.chartStatus;
        EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest(c.instrument, c.timeframe, 300)));
        EXPECT_EQ(lastError(), c.error);
    }
    // Mode 1 gets the call past the session check, so the missing instruments table is what
    // refuses it.
    session.chartSessionMode = 1;
    session.tradeDesk->tablesManager->instrumentsTable.reset();
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest("EUR/USD", m5.get(), 300)));
    EXPECT_EQ(lastError(), "The login has no instruments table.");
    // Comes last because the factory cannot reach the session any more: the same arguments now
    // fail at the first check, before the instruments table is looked at.
    factory->detachSession();
    EXPECT_FALSE(take(factory->createMarketDataSnapshotRequest("EUR/USD", m5.get(), 300)));
    EXPECT_EQ(lastError(), "Can't create the market data snapshot request.") << "a detached factory has no session";
}

TEST_F(QelRequestFactoryTest, FillingTheTimeOfAnotherRequestChangesNothing)
{
    const Ref<IZTGRequest> refresh = take(factory->createRefreshTableRequest(Offers));
    // A refresh carries no market data message, so the call must leave it as it is; a null request
    // is ignored in the same way.
    factory->fillMarketDataSnapshotRequestTime(refresh.get(), 1, 2, true, 1);
    factory->fillMarketDataSnapshotRequestTime(nullptr, 1, 2, true, 1);
    EXPECT_EQ(paramsOf(refresh.get()), (Parameters{{"TraderID", "77"}}));
}

TEST_F(QelRequestFactoryTest, OrderRequestsAndValueMapsComeFromTheFactory)
{
    const Ref<IZTGValueMap> map = Ref<IZTGValueMap>::adopt(factory->createValueMap());
    ASSERT_TRUE(map);
    EXPECT_FALSE(take(factory->createOrderRequest(nullptr)));
    EXPECT_EQ(lastError(), formatRequiredParameter("'IZTGValueMap *parameters'"));

    // Key 1 holds the command's name and key 2 the account, which leads to "AcctID" in the
    // request. The command gives code 44, the same as a Trades refresh by account.
    map->setString(1, "RefreshTradesByAccount");
    map->setString(2, "A1");
    const Ref<IZTGRequest> request = take(factory->createOrderRequest(map.get()));
    ASSERT_TRUE(request) << lastError();
    EXPECT_EQ(codeOf(request.get()), 44u);
    EXPECT_EQ(paramsOf(request.get()), (Parameters{{"AcctID", "A1"}}));
    EXPECT_EQ(lastError(), "");

    EXPECT_FALSE(take(factory->createDealerOrderRequest(map.get())));
    EXPECT_EQ(lastError(), "This command is not allowed for 'UserTrader' kind of user.");
    session.tradeDesk->userKind = UserDealer;
    // The same map gives another command for a dealer: code 28, the dealers' refresh of Trades,
    // instead of 44.
    const Ref<IZTGRequest> dealer = take(factory->createDealerOrderRequest(map.get()));
    ASSERT_TRUE(dealer) << lastError();
    EXPECT_EQ(codeOf(dealer.get()), 28u);
}

/// A mail row of empty texts.
class EmptyMessageRow final : public test::HostMessageRow
{
public:
    const char *getMsgID() override { return ""; }
    const char *getText() override { return ""; }
    const char *getFrom() override { return ""; }
    const char *getType() override { return ""; }
    const char *getFeature() override { return ""; }
    const char *getSubject() override { return ""; }
};

TEST_F(QelRequestFactoryTest, AMailRequestWithoutConnectionSaysSo)
{
    const Ref<EmptyMessageRow> row = makeRef<EmptyMessageRow>();
    const Ref<QelRequestFactory> unconnected = makeRef<QelRequestFactory>(nullptr, nullptr, &session);
    // The row is valid here, so the missing connection is the only reason to refuse.
    EXPECT_FALSE(take(unconnected->createSendMailRequest(row.get())));
    EXPECT_STREQ(unconnected->getLastError(), "There is no trading connection.");
    // With both the row and the connection missing, the text names the row: the argument is
    // checked first.
    EXPECT_FALSE(take(unconnected->createSendMailRequest(nullptr)));
    EXPECT_EQ(std::string(unconnected->getLastError()), formatRequiredParameter("IZTGMessageTableRow *messageRow"));
    // Empty texts are enough for a mail once there is a connection, so the refusals above were not
    // caused by the row's content.
    EXPECT_TRUE(take(factory->createSendMailRequest(row.get())));
}

} // namespace
} // namespace ztg
