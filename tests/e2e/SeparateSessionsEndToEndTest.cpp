// The price-feed and chart connections of a login over loopback: opening them, their
// three chart modes, re-logging a lost one in with a token, failures, and the tokens and
// report addresses the host gets.
#include "IZTGLoginRules.h"
#include "IZTGOfferRow.h"
#include "IZTGResponseReaderFactory.h"
#include "IZTGTableResponseReaders.h"
#include "e2e/SeparateSessionsEndToEnd.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/requests/FixRequest.h"
#include "session/ResponseRecorder.h"
#include "session/SeparateSessionLoginJob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

// Logs in against an in-process simulated server and judges the result from two sides: the events
// and return codes the client gives, and the connections, messages and tokens the server has
// recorded. Fixtures shape the server's offers, accounts and terminals through adjustData, while
// changeData and rules alter the server once it runs. A typical test picks the chart mode, logs
// in, disturbs one connection and then compares the complete event list. The two sides do not
// change at the same instant, so tests poll with eventually or reaches before they compare.
class SeparateSessionsTest : public SeparateSessionsEndToEnd
{
};

// The price connection is replaced under a living login: the trading connection keeps its id, the
// price connection gets a new one, and exactly one more token is spent.
TEST_F(SeparateSessionsTest, PriceSessionClosedByItsServerComesBackWithAFreshToken)
{
    // With the chart switched off, the price login is the only one that asks for a token, so the
    // counts 1 and later 2 belong to it alone.
    session->setChartSessionMode(0);
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_EQ(loggedIn("PriceServer").size(), 1u);
    EXPECT_TRUE(loggedIn("ChartServer").empty());
    // The empty server name selects the trading connection. Both ids are kept to tell a surviving
    // connection from a replaced one.
    const int trading = loggedIn("").at(0).id;
    const int firstPrice = loggedIn("PriceServer").at(0).id;
    EXPECT_EQ(tokenRequests(), 1);

    server->closeSessions(sim::SimTarget::price());

    // Two events come from the login and two from the relogin. Waiting for the count keeps the
    // exact comparison from running on a half-filled list.
    ASSERT_TRUE(eventually([&] { return host->events().size() == 4; }));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(PriceSessionReconnecting), status(Connected)));
    EXPECT_EQ(tokenRequests(), 2);
    // The host's Connected does not prove that the server's list is up to date, so wait until just
    // one price connection is listed before reading it.
    ASSERT_TRUE(eventually([&] { return loggedIn("PriceServer").size() == 1; }));
    const sim::SimConnectionInfo price = loggedIn("PriceServer").at(0);
    EXPECT_NE(price.id, firstPrice);
    EXPECT_EQ(price.loginMode, "join");
    EXPECT_EQ(price.excludedChannels, transport::IFixDefs::CHANNEL_TRADING_DATA);
    EXPECT_EQ(loggedIn("").at(0).id, trading);
    EXPECT_EQ(server->issuedTokens().size(), 2u);

    // Prices come over the new connection again.
    auto responses = makeRef<ResponseRecorder>();
    // Subscribing only after the relogin means that whatever the recorder hears cannot stem from
    // the lost connection.
    session->subscribeResponse(responses.get());
    server->push(sim::qelUpdateAt("01022024101500", "OFFER;again"), sim::SimTarget::price(),
                 transport::IFixDefs::CHANNEL_MARKET_DATA);
    // The recorder may hear other lines as well, so the pushed one is searched for instead of
    // being expected at a fixed place.
    EXPECT_TRUE(eventually([&] {
        for (const std::string &line : responses->heard())
            if (line == "updates HDR;01022024101500;\nOFFER;again")
                return true;
        return false;
    }));
    session->unsubscribeResponse(responses.get());
}

// A relogin that keeps failing ends the whole login, not just the price side: the host hears
// SessionLost and then Disconnected.
TEST_F(SeparateSessionsTest, PriceServerRefusingEveryReloginLosesTheSessionAfterTheAttempts)
{
    session->setChartSessionMode(0);
    ASSERT_TRUE(loginAndWait("alice"));
    // The refusal is set after the login so that the first price login succeeds. 1000 is far above
    // the number of attempts, so none of them gets through.
    server->changeData([](sim::SimData &data) { data.serverKinds["PriceServer"].refuseLogins = 1000; });

    server->closeSessions(sim::SimTarget::price());

    ASSERT_TRUE(reaches(Disconnected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected), status(PriceSessionReconnecting),
                                            status(SessionLost), status(Disconnected)));
    // One token for the login plus one for each of the three attempts: a refused attempt still
    // costs a fresh token.
    EXPECT_EQ(tokenRequests(), 1 + 3);
}

TEST_F(SeparateSessionsTest, LogoutDuringTheReloggersPauseEndsItWithoutAnotherAttempt)
{
    session->setChartSessionMode(0);
    // With a pause of 60000 ms between attempts, a further token request within the test's run
    // would mean that the pause was cut short into another attempt instead of being ended.
    transport::ConnectionManagerEx::setReloginTimeout(60000);
    ASSERT_TRUE(loginAndWait("alice"));
    server->changeData([](sim::SimData &data) { data.serverKinds["PriceServer"].refuseLogins = 1000; });
    server->closeSessions(sim::SimTarget::price());
    // The login took the first token, so a count of 2 shows that the first relogin attempt is
    // under way or over.
    ASSERT_TRUE(eventually([&] { return tokenRequests() == 2; }));

    ASSERT_TRUE(logoutAndWait()); // well before the pause of a minute ends
    // The count below is final only because no relogger thread is left that could still raise it.
    closeSession();               // joins the relogger's thread
    EXPECT_EQ(tokenRequests(), 2);
}

TEST_F(SeparateSessionsTest, ChartModeNoneOpensNoChartConnection)
{
    session->setChartSessionMode(0);
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_TRUE(loggedIn("ChartServer").empty());
    EXPECT_EQ(loggedIn("PriceServer").size(), 1u);
}

TEST_F(SeparateSessionsTest, ChartModeInLoginWaitsForTheChartAndSendsMarketDataOverIt)
{
    // The delay makes the chart the slowest login. A session that did not wait for it would report
    // Connected while the count of charts is still 0.
    server->changeData([](sim::SimData &data) { data.serverKinds["ChartServer"].loginDelayMs = 300; });
    // -1 means that Connected has not been told yet, which must differ from a real count of 0
    // charts.
    std::atomic<int> chartsAtConnected{-1};
    // The charts are counted inside the callback, at the moment of Connected. Counting after the
    // wait would hide a report made too early, as the chart might have logged in by then.
    host->react([&](ZTGSessionStatus status) {
        if (status == Connected)
            chartsAtConnected = static_cast<int>(loggedIn("ChartServer").size());
    });
    transport::ConnectionManagerEx::setReloginTimeout(5000); // also bounds each login step
    session->setChartSessionMode(1);
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_TRUE(eventually([&] { return chartsAtConnected.load() != -1; })); // told after the status is stored
    EXPECT_EQ(chartsAtConnected.load(), 1);
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Connected);
    const sim::SimConnectionInfo chart = loggedIn("ChartServer").at(0);
    EXPECT_EQ(chart.excludedChannels, kChartExcludedChannels);

    auto message = makeRef<CMarketDataRequest>();
    message->setMDReqID("MD-1");
    message->addSymbol("EUR/USD");
    message->assignRequestId("MD-1");
    // The request id is what finds this message in the server's log again. The trading connection
    // is open too, so only the connection id tells which way the message went.
    session->sendRequest(makeRef<FixRequest>("MD-1", message.get()).get());
    // Without this wait the loop below could run over a log that lacks the message and pass
    // without checking anything.
    ASSERT_TRUE(eventually([&] { return serverReceived("MD-1"); }));
    for (const sim::SimLoggedMessage &logged : server->receivedMessages()) {
        if (logged.requestId == "MD-1") {
            EXPECT_EQ(logged.connection, chart.id);
        }
    }
}

// In mode 2 a chart failure stays a matter of the chart: its listener gets the error text, while
// the host's events are those of a successful login.
TEST_F(SeparateSessionsTest, ChartModeSeparateWithARefusedChartStationTellsOnlyTheChartListeners)
{
    server->changeData([](sim::SimData &data) { data.serverKinds["ChartServer"].refuseStation = true; });
    auto charts = makeRef<ChartStatusRecorder>();
    session->setChartSessionMode(2);
    // The subscription comes before the login, otherwise the first chart status could be missed
    // and the list of three would never fill.
    session->subscribeChartSessionStatus(charts.get());
    ASSERT_TRUE(loginAndWait("alice"));
    // In this mode Connected does not wait for the chart, so the chart's events need a wait of
    // their own.
    ASSERT_TRUE(eventually([&] { return charts->events().size() == 3; }));
    // The status goes up to 1 and back to 0 before the error text is told, so a listener that
    // reads the status on failure already finds it disconnected.
    EXPECT_THAT(charts->events(), ElementsAre("1", "0", "failed:Can't connect to chart server."));
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Disconnected);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
    session->unsubscribeChartSessionStatus(charts.get());
}

TEST_F(SeparateSessionsTest, ChartModeInLoginIsNotCompletedByAPriceConnectionOpenedBeforeTheChartStarts)
{
    // The chart's token is held back until the price connection is open on our side: the
    // price opening alone must not complete the login.
    struct HeldToken
    {
        std::mutex mutex;
        int requests = 0;
        int connection = 0;
        std::string requestId, user; // guarded by mutex
    };
    // The rule copies this shared pointer. The server keeps the rule until teardown, after this
    // function's locals are gone, so a reference to a local would dangle.
    auto held = std::make_shared<HeldToken>();
    sim::SimRule rule;
    rule.messageType = transport::IFixDefs::MSGTYPE_USERREQUEST;
    // The handler does the answering itself, and so it can leave a request open by sending
    // nothing.
    rule.action = sim::SimRule::Action::Handle;
    rule.handler = [held](sim::SimServer &server, const sim::SimRequest &request) {
        std::lock_guard lock(held->mutex);
        // The first request is answered at once so that the price connection can open; a later one
        // is only noted for the test to answer. This relies on the price login asking before the
        // chart login.
        if (++held->requests == 1) {
            server.sendTo(request.connection, sim::userResponse(request.requestId, server.issueToken(request.user)));
            return;
        }
        held->connection = request.connection;
        held->requestId = request.requestId;
        held->user = request.user;
    };
    server->addRule(std::move(rule));
    std::atomic<int> chartsAtConnected{-1};
    host->react([&](ZTGSessionStatus status) {
        if (status == Connected)
            chartsAtConnected = static_cast<int>(loggedIn("ChartServer").size());
    });
    session->setChartSessionMode(1);
    // Only login is called here, since waiting for Connected would time out: it cannot come before
    // the test releases the chart's token.
    ASSERT_TRUE(login("alice"));
    // Both conditions are needed: the second token request is being held, and the price session
    // exists on the client's side. The lock is taken for each poll because the handler writes
    // these fields while the test reads.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(held->mutex);
        return held->requests == 2 && session->getCommunicator()->getPriceSession();
    }));
    int connection = 0;
    std::string requestId, user;
    {
        // The values are copied out under the lock and used after it is released, so the mutex is
        // not held while the server sends.
        std::lock_guard lock(held->mutex);
        connection = held->connection;
        requestId = held->requestId;
        user = held->user;
    }
    server->sendTo(connection, sim::userResponse(requestId, server->issueToken(user)));
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return chartsAtConnected.load() != -1; }));
    // A count of 1 shows that Connected came after the chart's login. Had the price opening alone
    // completed the login, the count would be 0.
    EXPECT_EQ(chartsAtConnected.load(), 1);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
}

// The order is checked from both ends: the chart listener reads the session's status when the
// chart falls, and the host reads the chart's status when the session falls.
TEST_F(SeparateSessionsTest, TheChartStatusGoesDisconnectedBeforeTheSessionDoes)
{
    auto charts = makeRef<ChartStatusRecorder>();
    std::atomic<int> sessionAtChartDisconnected{-1};
    // The reaction is in place before the recorder is subscribed, so it is not assigned while an
    // event may already be calling it.
    charts->reaction = [&](const std::string &event) {
        if (event == "0")
            sessionAtChartDisconnected = session->getSessionStatus();
    };
    std::atomic<int> chartAtDisconnected{-1};
    host->react([&](ZTGSessionStatus status) {
        if (status == Disconnected)
            chartAtDisconnected = static_cast<int>(session->getChartSessionStatus());
    });
    session->setChartSessionMode(2);
    session->subscribeChartSessionStatus(charts.get());
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_TRUE(logoutAndWait());
    // When the chart falls the session is still Disconnecting. A value of Disconnected here would
    // mean that the host could see a closed session with a live chart.
    EXPECT_EQ(sessionAtChartDisconnected.load(), Disconnecting);
    EXPECT_EQ(chartAtDisconnected.load(), static_cast<int>(ZTGChartSessionStatus::Disconnected));
    session->unsubscribeChartSessionStatus(charts.get());
}

// A listener removes itself while the failure is being told to the listeners. The other one must
// still hear that event and the later ones.
TEST_F(SeparateSessionsTest, AChartListenerMayUnsubscribeInsideItsLoginFailure)
{
    server->changeData([](sim::SimData &data) { data.serverKinds["ChartServer"].refuseStation = true; });
    auto leaving = makeRef<ChartStatusRecorder>();
    auto staying = makeRef<ChartStatusRecorder>();
    // The capture by reference matters: a copied Ref stored in the listener's own reaction would
    // make the listener own itself and never be freed.
    leaving->reaction = [&](const std::string &event) {
        // The prefix is enough here, because rfind with position 0 matches only at the start and
        // the text after it does not matter.
        if (event.rfind("failed:", 0) == 0)
            session->unsubscribeChartSessionStatus(leaving.get());
    };
    session->setChartSessionMode(2);
    // The leaving listener is subscribed first, so another one stands behind it in the list when
    // it removes itself.
    session->subscribeChartSessionStatus(leaving.get());
    session->subscribeChartSessionStatus(staying.get());
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_TRUE(eventually([&] { return staying->events().size() == 3; }));
    // Both heard the same three events, the failure included, so leaving during the call neither
    // cuts that event short nor hides it from the other.
    EXPECT_EQ(leaving->events(), staying->events());
    ASSERT_TRUE(logoutAndWait());
    // The logout tells further chart events. They raise the staying listener's count above 3,
    // while the removed one stops at 3.
    EXPECT_EQ(leaving->events().size(), 3u) << "no longer told";
    EXPECT_GT(staying->events().size(), 3u);
    session->unsubscribeChartSessionStatus(staying.get());
}

TEST_F(SeparateSessionsTest, WithoutReloginAttemptsALostPriceConnectionLosesTheSessionAtOnce)
{
    session->setChartSessionMode(0);
    // Zero and a negative number both mean no attempts. The second round also shows that the same
    // session can log in again after being lost.
    for (const int attempts : {0, -1}) {
        transport::ConnectionManagerEx::setNoReloginAttempts(attempts);
        // The host's events and the token count run on over both rounds, so each round remembers
        // where it starts and compares only what came after.
        const std::size_t heard = host->events().size();
        const int tokens = tokenRequests();
        ASSERT_TRUE(loginAndWait("alice")) << attempts;
        server->closeSessions(sim::SimTarget::price());
        ASSERT_TRUE(reaches(Disconnected)) << attempts;
        const std::vector<std::string> events = host->events();
        EXPECT_THAT(std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(heard), events.end()),
                    ElementsAre(status(Connecting), status(Connected), status(PriceSessionReconnecting),
                                status(SessionLost), status(Disconnected)))
            << attempts;
        // PriceSessionReconnecting is told even though no attempt follows, but no token is asked
        // for. With attempts set to 3 the total would have been four.
        EXPECT_EQ(tokenRequests(), tokens + 1) << attempts << ": only the login's token";
    }
}

// One combination of companions the server offers, with the number of tokens a login must then ask
// for.
struct CompanionsCase
{
    bool price, chart;
    int tokenRequests;
};

class CompanionTokensTest : public SeparateSessionsEndToEnd, public ::testing::WithParamInterface<CompanionsCase>
{
protected:
    void adjustData(sim::SimData &data) override
    {
        data.priceCompanion = GetParam().price;
        data.chartCompanion = GetParam().chart;
    }
};

TEST_P(CompanionTokensTest, ALoginAsksForATokenOnlyForTheCompanionsTheServerOffers)
{
    // Mode 1 makes Connected wait for the chart as well, so the connections can be counted below
    // without polling.
    session->setChartSessionMode(1);
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_EQ(tokenRequests(), GetParam().tokenRequests);
    // For the row {false, true, 1} this expects no price connection, one chart connection and a
    // single token.
    EXPECT_EQ(loggedIn("PriceServer").size(), GetParam().price ? 1u : 0u);
    EXPECT_EQ(loggedIn("ChartServer").size(), GetParam().chart ? 1u : 0u);
    // Without a chart server the chart requests go over the trading connection.
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Connected);
}

// The four rows are all combinations of the two flags. The token count is the number of flags that
// are set: 0, 1, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Offers, CompanionTokensTest,
                         ::testing::Values(CompanionsCase{false, false, 0}, CompanionsCase{true, false, 1},
                                           CompanionsCase{false, true, 1}, CompanionsCase{true, true, 2}));

// Marks the price server's connections as local-subscription and compares the subscription
// requests they receive with the offers the login itself received.
class LocalSubscriptionTest : public SeparateSessionsEndToEnd
{
protected:
    // What the library's load hook does: the order factory builds from these rules.
    static void SetUpTestSuite()
    {
        // The registry is emptied before it is filled, so the rules do not depend on what an
        // earlier suite in the same process left there.
        RequestRulesRegistry::destroy();
        fillRequestRules();
        fillParameterNames();
    }

    void adjustData(sim::SimData &data) override
    {
        // The property is set for the price server's kind only, so requests seen on the trading
        // connection would be a mistake in routing.
        data.serverKinds["PriceServer"].connectionProperties = sim::TextPairs{{"local-subscription", "true"}};
        // Three offers, one of them unsubscribed ("D"): its state is not repeated.
        data.instruments = {{"EUR/USD", {{"id", "1"}, {"subscription", "T"}}},
                            {"USD/JPY", {{"id", "2"}, {"subscription", "D"}}},
                            {"GBP/USD", {{"id", "3"}, {"subscription", "V"}}}};
        data.offers = {{"1", {{"bid", "1.1"}, {"ask", "1.2"}}},
                       {"2", {{"bid", "150.1"}, {"ask", "150.2"}}},
                       {"3", {{"bid", "1.3"}, {"ask", "1.4"}}}};
    }

    /// The SetSubscriptionStatus requests a server received, each as "OfferID Symbol Status".
    std::vector<std::string> subscriptionsAt(const std::string &serverName) const
    {
        std::vector<std::string> found;
        for (const sim::SimLoggedMessage &message : server->receivedMessages()) {
            // The pointer is tested before its command code is read, since a logged message need
            // not carry a QEL request. Code 24 selects the SetSubscriptionStatus requests.
            if (message.serverName != serverName || !message.qelRequest || message.qelRequest->commandCode != 24)
                continue;
            // Collecting by name makes the parameters' order irrelevant, and a missing one shows
            // up as an empty part. OfferID 1, Symbol EUR/USD and Status T give "1 EUR/USD T".
            std::map<std::string, std::string> values;
            for (const sim::DecodedParameter &parameter : message.qelRequest->parameters)
                values[parameter.name] = parameter.value;
            found.push_back(values["OfferID"] + " " + values["Symbol"] + " " + values["Status"]);
        }
        // The order in which requests arrive is not part of the check. Both helpers sort, so their
        // results can be compared with ==.
        std::sort(found.begin(), found.end());
        return found;
    }

    /// The same lines read from the login's own offers answer, for every offer not "D".
    std::vector<std::string> subscribedOffersOfTheLogin()
    {
        // Each getter here hands over a reference of its own. Adopting it releases it at the end
        // of the scope, where plain pointers would leak on each call.
        const Ref<IZTGLoginRules> rules = Ref<IZTGLoginRules>::adopt(session->getLoginRules());
        const Ref<IZTGResponse> offers = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Offers));
        const Ref<IZTGResponseReaderFactory> readers = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
        const Ref<IZTGOffersTableResponseReader> reader =
            Ref<IZTGOffersTableResponseReader>::adopt(readers->createOffersTableReader(offers.get()));
        std::vector<std::string> lines;
        for (int i = 0; i < reader->size(); ++i) {
            const Ref<IZTGOfferRow> row = Ref<IZTGOfferRow>::adopt(reader->getRow(i));
            // The conversion to std::string compares the text; comparing the returned pointer with
            // the literal would compare addresses.
            if (std::string(row->getSubscriptionStatus()) != "D")
                lines.push_back(std::string(row->getOfferID()) + " " + row->getInstrument() + " " +
                                row->getSubscriptionStatus());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(LocalSubscriptionTest, APriceConnectionOfLocalSubscriptionIsToldEveryOfferSubscriptionStateButD)
{
    session->setChartSessionMode(0);
    ASSERT_TRUE(loginAndWait("alice"));
    const std::vector<std::string> expected = subscribedOffersOfTheLogin();
    // Two empty lists would be equal, so without this check the test could pass with nothing sent.
    ASSERT_GE(expected.size(), 1u);
    EXPECT_TRUE(eventually([&] { return subscriptionsAt("PriceServer") == expected; }))
        << ::testing::PrintToString(subscriptionsAt("PriceServer"));
    // The offer with id 2 has state D. The blank in the prefix keeps an id such as 20 from
    // matching.
    for (const std::string &line : expected)
        EXPECT_EQ(line.rfind("2 ", 0), std::string::npos) << "the offer of state D is left out";
    EXPECT_THAT(subscriptionsAt(""), ::testing::IsEmpty()) << "they go to the price server only";

    // A price connection opened again hears them again.
    server->closeSessions(sim::SimTarget::price());
    // The log still holds the first connection's requests, so the repeat doubles the count: with
    // two subscribed offers it goes from 2 to 4.
    EXPECT_TRUE(eventually([&] { return subscriptionsAt("PriceServer").size() == 2 * expected.size(); }));
}

// An account without tokens and a server without a price companion, so the price login runs
// through the terminal named in the properties, and its station is refused.
class PriceTerminalWithoutTokensTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        data.accounts.at("alice").tokens = false;
        data.priceCompanion = false;
        data.serverKinds["PriceServer"].refuseStation = true;
        setProperty(data, "EXT_PRICE_TERMINAL", "P1");
    }
};

TEST_F(PriceTerminalWithoutTokensTest, RefusedPriceStationFailsTheLogin)
{
    // A true result only says that the login was started. The refusal arrives later as events, and
    // Connected is not among them.
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(reaches(Disconnected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), "failed:loadStationDescriptor of price feed server failed",
                                            status(Disconnected)));
    EXPECT_EQ(tokenRequests(), 0);
}

// With the price companion off, the chart is the only one to ask for a token, so a count of 1 is
// the refused request.
class ChartTokenRefusedTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override { data.priceCompanion = false; }
};

TEST_F(ChartTokenRefusedTest, AChartStartWithoutATokenLeavesTheChartDisconnected)
{
    answerTokensWith("denied errorCode=9");
    auto charts = makeRef<ChartStatusRecorder>();
    session->setChartSessionMode(2);
    session->subscribeChartSessionStatus(charts.get());
    ASSERT_TRUE(loginAndWait("alice"));
    // These events are compared without polling: even in mode 2 a chart start that gets no token
    // is over by the time the session is Connected. No error text is told, unlike for a refused
    // station.
    EXPECT_THAT(charts->events(), ElementsAre("1", "0"));
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Disconnected);
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(loggedIn("ChartServer").empty());
    session->unsubscribeChartSessionStatus(charts.get());
}

// No companions are offered, so both extra connections come from the terminals named in the
// properties, P1 for prices and C1 for charts.
class ChartTerminalTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        data.priceCompanion = false;
        data.chartCompanion = false;
        setProperty(data, "EXT_PRICE_TERMINAL", "P1");
        setProperty(data, "EXT_CHART_TERMINAL", "C1");
    }
};

TEST_F(ChartTerminalTest, ALostChartConnectionIsLoggedInAgainOnTheChartTerminal)
{
    session->setChartSessionMode(2);
    ASSERT_TRUE(loginAndWait("alice"));
    // The chart logs in apart from the session in mode 2, so Connected alone does not mean that it
    // is listed yet.
    ASSERT_TRUE(eventually([&] { return loggedIn("ChartServer").size() == 1; }));
    const sim::SimConnectionInfo first = loggedIn("ChartServer").at(0);
    EXPECT_EQ(first.terminal, "C1");
    EXPECT_EQ(loggedIn("PriceServer").at(0).terminal, "P1");

    server->closeSessions(sim::SimTarget::chart());

    // Requiring a size of 1 guards the index and excludes a moment with both connections listed;
    // the new id excludes the old connection still waiting to be removed.
    ASSERT_TRUE(eventually([&] {
        const std::vector<sim::SimConnectionInfo> charts = loggedIn("ChartServer");
        return charts.size() == 1 && charts[0].id != first.id;
    }));
    EXPECT_EQ(loggedIn("ChartServer").at(0).terminal, "C1");
    // The server lists the connection before the client need have updated its chart status, so the
    // status is polled too.
    EXPECT_TRUE(eventually([&] { return session->getChartSessionStatus() == ZTGChartSessionStatus::Connected; }));
}

class PriceTerminalJoinTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        data.accounts.at("alice").tokens = false;
        data.priceCompanion = false;
        data.chartCompanion = false;
        setProperty(data, "EXT_PRICE_TERMINAL", "P1");
    }
};

// The separate price login works without any token: it carries a session id and joins the existing
// session instead of opening a second one.
TEST_F(PriceTerminalJoinTest, SeparatePriceLoginJoinsTheTradingSessionOnTheNamedTerminal)
{
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_EQ(loggedIn("PriceServer").size(), 1u);
    const sim::SimConnectionInfo price = loggedIn("PriceServer").at(0);
    EXPECT_EQ(price.terminal, "P1");
    EXPECT_EQ(price.loginMode, "join");
    EXPECT_EQ(price.sessionId.empty(), false);
    // Without a chart terminal the chart requests go over the trading connection.
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Connected);
    EXPECT_TRUE(loggedIn("ChartServer").empty());
}

// ---- A trade desk built from the answers of the initial requests -------------------------

class LaterTradeDeskTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override { data.accounts.at("alice").withheldExtra = {"139"}; }
};

TEST_F(LaterTradeDeskTest, TheLoginWaitsForThePriceAndChartLoginsItStartsOnceTheTradeDeskIsBuilt)
{
    server->changeData([](sim::SimData &data) { data.serverKinds["ChartServer"].loginDelayMs = 300; });
    std::atomic<int> sidesAtConnected{-1};
    host->react([&](ZTGSessionStatus status) {
        // Both sides are summed at the moment of Connected. A value of 2 means one price and one
        // chart connection; a login that did not wait for the delayed chart would give 1.
        if (status == Connected)
            sidesAtConnected = static_cast<int>(loggedIn("PriceServer").size() + loggedIn("ChartServer").size());
    });
    transport::ConnectionManagerEx::setReloginTimeout(5000); // also bounds each login step
    session->setChartSessionMode(1);
    ASSERT_TRUE(loginAndWait("alice"));
    ASSERT_TRUE(eventually([&] { return sidesAtConnected.load() != -1; }));
    EXPECT_EQ(sidesAtConnected.load(), 2);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
    EXPECT_EQ(tokenRequests(), 2);
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Connected);
    ASSERT_TRUE(session->getCommunicator()->getPriceSession());
}

class LaterTradeDeskRefusedPriceStationTest : public PriceTerminalWithoutTokensTest
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The override replaces the base version, so it must be called for the refused station and
        // the price terminal to remain in force.
        PriceTerminalWithoutTokensTest::adjustData(data);
        data.accounts.at("alice").withheldExtra = {"139"};
    }
};

// A price login that starts late still counts as part of the login: its refusal gives the same
// three events as an early one, with no Connected in between.
TEST_F(LaterTradeDeskRefusedPriceStationTest, ThePriceLoginStartedOnceTheTradeDeskIsBuiltFailsTheLogin)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(reaches(Disconnected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), "failed:loadStationDescriptor of price feed server failed",
                                            status(Disconnected)));
}

// ---- Tokens and report addresses ---------------------------------------------------------

class TokensTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The address already holds a query, so whatever is appended must be joined with "&" and
        // not with a second "?".
        setProperty(data, "TRADER_REPORTS_URL", "http://r.test/st?v=2");
        setProperty(data, "TP_108", "Y");
    }
};

TEST_F(TokensTest, SsoTokenIsTheOneTheServerIssued)
{
    ASSERT_TRUE(loginAndWait("alice"));
    // The old text makes it visible if a call leaves the buffer untouched.
    char buffer[256] = "stale";
    const int length = session->getSSOToken(buffer, sizeof buffer);
    // The logins may have been issued tokens before, so the newest one is the token this call
    // asked for. The returned length leaves out the terminating zero.
    const std::string issued = server->issuedTokens().back();
    EXPECT_EQ(length, static_cast<int>(issued.size()));
    EXPECT_EQ(std::string(buffer), issued);

    // A null buffer or a size of 0 is a question for the room needed, answered with 2048. A real
    // buffer that is too small gives -2 and is emptied, so no cut-off token remains in it.
    EXPECT_EQ(session->getSSOToken(nullptr, 0), 2048);
    EXPECT_EQ(session->getSSOToken(buffer, 0), 2048);
    EXPECT_EQ(session->getSSOToken(buffer, 5), -2);
    EXPECT_STREQ(buffer, "");
}

TEST_F(TokensTest, SsoTokenAnswersThatHoldNoTokenGiveMinusFive)
{
    ASSERT_TRUE(loginAndWait("alice"));
    struct Case
    {
        const char *answer;
        sim::SimRule::Action action;
    };
    // Four ways to get no token: an error code inside the text, a database error, an empty answer
    // and no answer at all. The caller sees the same -5 for each.
    for (const Case &c : {Case{"x errorCode=5", sim::SimRule::Action::Answer},
                          Case{"ORA-01017: invalid", sim::SimRule::Action::Answer},
                          Case{"", sim::SimRule::Action::Answer}, Case{"", sim::SimRule::Action::Ignore}}) {
        // The rule of the previous round would otherwise remain beside the new one.
        server->clearRules();
        answerTokensWith(c.answer, c.action);
        char buffer[256] = "stale";
        EXPECT_EQ(session->getSSOToken(buffer, sizeof buffer), -5) << c.answer;
        EXPECT_STREQ(buffer, "") << c.answer;
    }
}

TEST_F(TokensTest, ReportUrlCarriesTheIssuedTokenAndTheQueryInOrder)
{
    ASSERT_TRUE(loginAndWait("alice"));
    // Taken before the call, so the millisecond count placed in the address can only be equal or
    // later.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    char buffer[512];
    // Day 45358 counted from 30 December 1899 is 7 March 2024 and appears as from=3/7/2024. The
    // end date 0 becomes till=now.
    const int length = session->getReportURL(buffer, sizeof buffer, "A1", 45358.0, 0, "pdf", nullptr);
    const std::string url(buffer);
    EXPECT_EQ(length, static_cast<int>(url.size()));
    // Only the number after "un=" is unknown beforehand, so the address is checked as a fixed
    // head, a run of digits and a fixed tail.
    const std::string head = "http://r.test/st?v=2&token=" + server->issuedTokens().back() + "&cn=Demo&un=";
    const std::string tail = "&outFormat=pdf&account=A1&from=3/7/2024&till=now"
                             "&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";
    // This must stop the test before the subtractions below, which are unsigned and would wrap for
    // a shorter address. It also ensures at least one character for the number.
    ASSERT_GT(url.size(), head.size() + tail.size()) << url;
    EXPECT_EQ(url.substr(0, head.size()), head);
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
    const std::string millis = url.substr(head.size(), url.size() - head.size() - tail.size());
    // Only digits may pass, since stoll would throw on text that does not start with a number.
    ASSERT_EQ(millis.find_first_not_of("0123456789"), std::string::npos) << millis;
    EXPECT_GE(std::stoll(millis), before);

    // Without a buffer only the size is told, and no token is spent on it.
    const size_t tokens = server->issuedTokens().size();
    // The size told is above 2048, the room for a token alone, because the rest of the address
    // comes on top.
    EXPECT_GT(session->getReportURL(nullptr, 0, "A1", 45358.0, 0, "pdf", nullptr), 2048);
    EXPECT_EQ(server->issuedTokens().size(), tokens);
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "", 0, 0, nullptr, nullptr), -9);
}

TEST_F(TokensTest, ReportUrlWithoutATokenOrRoomIsRefused)
{
    ASSERT_TRUE(loginAndWait("alice"));
    char buffer[512];
    // A lack of room gives -2, while a refused token gives -6 and leaves the buffer empty, so the
    // caller can tell a retry with more room from a real refusal.
    EXPECT_EQ(session->getReportURL(buffer, 20, "A1", 0, 0, nullptr, nullptr), -2);
    answerTokensWith("denied errorCode=9");
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "A1", 0, 0, nullptr, nullptr), -6);
    EXPECT_STREQ(buffer, "");
}

class NoTokenSupportTest : public TokensTest
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The report properties of the base must stay, otherwise no address would be built and the
        // session id could not be checked.
        TokensTest::adjustData(data);
        data.accounts.at("alice").tokens = false;
    }
};

TEST_F(NoTokenSupportTest, TokenIsRefusedAndTheReportUrlCarriesTheSessionId)
{
    ASSERT_TRUE(loginAndWait("alice"));
    char buffer[512];
    EXPECT_EQ(session->getSSOToken(buffer, sizeof buffer), -1);
    ASSERT_GT(session->getReportURL(buffer, sizeof buffer, "A1", 0, 0, nullptr, "en"), 0);
    // The session id goes in as "S=" where the token would stand, and the language adds "lc=en"
    // between "cn" and "un". With a null language that part is left out.
    const std::string expected = "http://r.test/st?v=2&S=" + loggedIn("").at(0).sessionId + "&cn=Demo&lc=en&un=";
    EXPECT_EQ(std::string(buffer).substr(0, expected.size()), expected);
    EXPECT_EQ(tokenRequests(), 0);
}

TEST_F(SeparateSessionsTest, ReportUrlWithoutPermissionOrBeforeLoginIsRefused)
{
    char buffer[512];
    // Before the login both calls give -3, although this fixture lacks the report properties too:
    // the missing login is noticed first. Once logged in, the same call gives -1.
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "A1", 0, 0, nullptr, nullptr), -3);
    EXPECT_EQ(session->getSSOToken(buffer, sizeof buffer), -3);
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "A1", 0, 0, nullptr, nullptr), -1);
}

} // namespace
} // namespace ztg::test
