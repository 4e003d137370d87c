// A trader's orders loaded account by account over loopback against the simulated server:
// the login brings 60 accounts the batches ask for and one of kind 38 they skip; the
// server holds every orders request back and the test answers them as a server may: in
// order, in reverse, with one rejected, with one of another table, or never.
#include "IZTGTableManager.h"
#include "ResultSetRows.h"
#include "SimLoginResults.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "tables/TablesManagerFixture.h"
#include "tables/manager/TablesManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

// Checks how the orders table is loaded when each account needs its own request. The fixture logs
// in with 61 accounts, and a server rule puts every orders request into a shared list instead of
// answering it. Each test takes those 60 requests, decides what to send back and watches the
// table's status and rows. Taking empties the list, so the requests of a later refresh are counted
// from zero; a test must therefore take one load's requests before it starts the next. The other
// tables are answered at once, which leaves the orders as the load that the manager's status waits
// for.
constexpr int kEligibleAccounts = 60;
constexpr int kLoginResultCodes = 200; // above every command a login asks for

// Builds the accounts result: ids 2000 to 2059 with 32 in column 13, then id 3000 with 38 there.
// Only that column sets the skipped account apart.
std::string accountsOfTheLogin()
{
    std::string text = "0;ACCT;\n";
    for (int i = 0; i < kEligibleAccounts; ++i)
        text.append(sim::buildResultRow("ACCT", {{0, std::to_string(2000 + i)}, {13, "32"}})).append("\n");
    return text.append(sim::buildResultRow("ACCT", {{0, "3000"}, {13, "38"}})).append("\n");
}

// An orders result of one row with only the order id set, enough to count rows and find them
// again.
std::string ordersAnswer(const std::string &orderId)
{
    return std::string("0;ORDER;\n").append(sim::buildResultRow("ORDER", {{0, orderId}})).append("\n");
}

/// The orders requests the server received and did not answer, in arrival order.
class HeldOrdersRequests
{
public:
    // Called by the server's rule while the test's thread may be reading, hence the lock in each
    // method.
    void add(int connection, const std::string &requestId)
    {
        const std::lock_guard guard(m_mutex);
        m_held.emplace_back(connection, requestId);
    }
    std::vector<std::pair<int, std::string>> taken()
    {
        const std::lock_guard guard(m_mutex);
        // Returns the list and leaves it empty in one step under the lock, so no request that
        // arrives meanwhile is lost or taken twice.
        return std::exchange(m_held, {});
    }
    std::size_t size() const
    {
        const std::lock_guard guard(m_mutex);
        return m_held.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_held;
};

class PerAccountLoadEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        SampleDataEndToEnd::adjustData(data);
        // Comes after the base class has filled in its data, so that none of the sample's rules
        // answers an orders request in place of the handler below.
        data.rules.clear();
        // The login's results as the sample gives them, but with the trader's 61 accounts.
        const sim::SimAccount &demo = data.accounts.at("demo");
        // Collected apart and moved into data at the end, since data is what loginResultText()
        // reads from in the loop.
        std::map<std::string, std::string> results;
        for (int code = 0; code < kLoginResultCodes; ++code)
            if (std::optional<std::string> text = sim::loginResultText(data, &demo, std::to_string(code)))
                results[std::to_string(code)] = *text;
        // Replaces the accounts text that the loop may have copied under the same code.
        results["5"] = accountsOfTheLogin();
        data.extraLoginData = std::move(results);

        sim::SimRule holdOrders;
        holdOrders.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        holdOrders.commandCode = "46";
        holdOrders.action = sim::SimRule::Action::Handle;
        // The handler holds its own shared pointer, not this, so the list stays alive as long as
        // the rule does. It only records the request; sending the answer is left to the test.
        holdOrders.handler = [held = m_held](sim::SimServer &, const sim::SimRequest &request) {
            held->add(request.connection, request.requestId);
        };
        data.rules.push_back(std::move(holdOrders));
        // Trades and closed trades get a header without rows, so their loads end without the
        // test's help.
        answer(data, "44", "0;TRADE;\n");
        answer(data, "67", "0;CLSDTRADE;\n");
    }

    void SetUp() override
    {
        SampleDataEndToEnd::SetUp();
        // The table manager and its listener are set before the login, and each test starts once
        // Connected is reached; the orders load may still be sending requests then.
        session->useTableManager(Yes, recorder.get());
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected));
    }

    Ref<IZTGTableManager> tables() { return Ref<IZTGTableManager>::adopt(session->getTableManager()); }
    Ref<IZTGTable> orders() { return Ref<IZTGTable>::adopt(tables()->getTable(Orders)); }
    // A reference cast, so a manager of another class throws instead of giving null. The temporary
    // from tables() lives to the end of the statement and keeps the manager alive during the call.
    void refreshOrders() { dynamic_cast<TablesManager &>(*tables()).refreshTableOfType(Orders); }

    /// Waits for the orders load's 60 requests and takes them.
    std::vector<std::pair<int, std::string>> heldOrdersRequests()
    {
        // Waits for exactly 60, so the result can be indexed up to 59; on a time-out the message
        // shows how many came.
        EXPECT_TRUE(server->waitUntil([&] { return m_held->size() == kEligibleAccounts; })) << m_held->size();
        return m_held->taken();
    }
    void answerOrders(const std::pair<int, std::string> &request, const std::string &orderId)
    {
        // The answer has to go to the connection that asked and carry that request's id, by which
        // it is matched to its account.
        server->sendTo(request.first, sim::qelResponse(request.second, ordersAnswer(orderId)));
    }
    void answerAll(const std::vector<std::pair<int, std::string>> &requests)
    {
        // Rows are named by position, O0 to O59 for a full list, so no two answers share an order
        // id.
        for (std::size_t i = 0; i < requests.size(); ++i)
            answerOrders(requests[i], "O" + std::to_string(i));
    }
    bool hasOrder(const char *orderId)
    {
        IZTGRow *found = nullptr;
        IZTGTableIterator iterator;
        const bool has = orders()->getNextGenericRowByColumnValue("OrderID", orderId, iterator, found);
        // A row that was found comes with a reference the caller must give back.
        if (found)
            found->release();
        return has;
    }
    bool ordersReach(ZTGTableStatus status)
    {
        return server->waitUntil([&] { return orders()->getStatus() == status; });
    }
    /// The orders batches the server received (each request of them holds one account).
    std::vector<std::size_t> ordersBatchSizes() const
    {
        std::vector<std::size_t> sizes;
        // Looks only at the first child's command, after making sure there is one; single requests
        // and batches of other tables are passed over.
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.qelRequest && message.qelRequest->isBatch() && !message.qelRequest->children.empty() &&
                message.qelRequest->children[0].commandCode == 46)
                sizes.push_back(message.qelRequest->children.size());
        return sizes;
    }

    Ref<testing::RecordingManagerListener> recorder = makeRef<testing::RecordingManagerListener>();

private:
    std::shared_ptr<HeldOrdersRequests> m_held = std::make_shared<HeldOrdersRequests>();
};

TEST_F(PerAccountLoadEndToEndTest, SixtyAccountsGetOneNestedLoadAndItEndsWithTheSixtiethAnswer)
{
    const auto requests = heldOrdersRequests();
    EXPECT_THAT(ordersBatchSizes(), ElementsAre(50u, 10u)) << "the nested load's batches; kind 38 is not asked for";
    std::vector<std::string> ids;
    for (const auto &request : requests)
        ids.push_back(request.second);
    // std::unique only drops equal neighbours, so the ids must be sorted before an unchanged end
    // proves them distinct.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "one id per account";

    // Sends 59 answers, i from 0 to 58, and keeps the sixtieth back to show that it alone ends the
    // load.
    for (int i = 0; i + 1 < kEligibleAccounts; ++i) {
        answerOrders(requests[i], "O" + std::to_string(i));
        // The row count is awaited first: read earlier, the status would be Refreshing simply
        // because the answer had not been handled yet.
        ASSERT_TRUE(server->waitUntil([&] { return orders()->size() == i + 1; })) << "answer " << i + 1;
        ASSERT_EQ(orders()->getStatus(), Refreshing) << "after answer " << i + 1;
    }
    answerOrders(requests.back(), "O59");
    ASSERT_TRUE(ordersReach(Refreshed));
    EXPECT_EQ(orders()->size(), kEligibleAccounts);
    EXPECT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
}

TEST_F(PerAccountLoadEndToEndTest, AnswersInReverseOrderLoadEveryRow)
{
    auto requests = heldOrdersRequests();
    // The last request to arrive is now answered first, so the load cannot rely on answers coming
    // in the order asked.
    std::reverse(requests.begin(), requests.end());
    answerAll(requests);
    ASSERT_TRUE(ordersReach(Refreshed));
    EXPECT_EQ(orders()->size(), kEligibleAccounts);
}

TEST_F(PerAccountLoadEndToEndTest, OneRejectedAccountFailsTheLoadAndARefreshAnsweredLoadsIt)
{
    auto requests = heldOrdersRequests();
    server->sendTo(requests[7].first, sim::requestReject(requests[7].second, "Rejected."));
    ASSERT_TRUE(ordersReach(Failed));
    // The rejected request has had its reply, so only the other 59 are answered late.
    requests.erase(requests.begin() + 7);
    answerAll(requests); // late: the load is over

    refreshOrders();
    // The refresh asks again for all 60 accounts, not just the rejected one; the wait inside would
    // time out otherwise.
    answerAll(heldOrdersRequests());
    ASSERT_TRUE(ordersReach(Refreshed));
    EXPECT_EQ(orders()->size(), kEligibleAccounts);
    ASSERT_TRUE(server->waitUntil([&] { return tables()->getStatus() == TablesLoaded; }));
    // The failed load is reported once, and the refresh then takes the manager through loading to
    // loaded again.
    EXPECT_THAT(recorder->heard(), ElementsAre(TablesLoadFailed, TablesLoading, TablesLoaded));
}

TEST_F(PerAccountLoadEndToEndTest, AnAnswerOfAnotherTableFailsTheReloadAndKeepsTheRows)
{
    answerAll(heldOrdersRequests());
    ASSERT_TRUE(ordersReach(Refreshed));

    refreshOrders();
    const auto requests = heldOrdersRequests();
    const std::string trades = std::string("0;TRADE;\n").append(sim::buildResultRow("TRADE", {{0, "T9"}})).append("\n");
    // One wrong answer is enough: the load fails while 59 requests are still open, and the 60 rows
    // of the first load stay.
    server->sendTo(requests[0].first, sim::qelResponse(requests[0].second, trades));
    ASSERT_TRUE(ordersReach(Failed));
    EXPECT_EQ(orders()->size(), kEligibleAccounts);
    EXPECT_FALSE(hasOrder("T9")) << "a trade is no order";
}

TEST_F(PerAccountLoadEndToEndTest, ALoadNeverAnsweredFailsOnTheRequestTimeOutAndItsLateAnswersAreIgnored)
{
    answerAll(heldOrdersRequests());
    ASSERT_TRUE(ordersReach(Refreshed));
    // The time-out counts in server time, which the first push gives.
    server->push(sim::qelUpdateAt("01152024103000"));
    ASSERT_TRUE(server->waitUntil([&] { return session->getServerTime() > 0; }));
    // Set after the first load, so that the short limit applies to the reload and not to the login
    // or the first load.
    session->setRequestTimeout(200); // the reload's requests expire
    refreshOrders();
    // Taken but left unanswered; the first one is kept to be answered after the failure.
    const auto requests = heldOrdersRequests();
    ASSERT_TRUE(ordersReach(Failed));

    answerOrders(requests[0], "LATE");
    // The connection delivers in order: once the closed trades are in again, so is the late answer.
    const Ref<IZTGTable> closedTrades = Ref<IZTGTable>::adopt(tables()->getTable(ClosedTrades));
    dynamic_cast<TablesManager &>(*tables()).refreshTableOfType(ClosedTrades);
    ASSERT_TRUE(server->waitUntil([&] { return closedTrades->getStatus() == Refreshed; }));
    // Neither the status nor the rows may change: a late answer must not revive a load that has
    // failed.
    EXPECT_EQ(orders()->getStatus(), Failed);
    EXPECT_FALSE(hasOrder("LATE"));
}

} // namespace
} // namespace ztg::test
