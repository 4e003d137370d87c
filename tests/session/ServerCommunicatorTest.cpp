// Login, logout and their status sequences, driven through the least session over a
// scripted trading connection.
#include "session/LoginFixture.h"
#include "session/LoginJob.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ServerCommunicatorTest : public LoginFixture
{
};

TEST_F(ServerCommunicatorTest, OneDescriptorWithoutPinGoesOnAtOnce)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    // With one descriptor and no PIN there is nothing to ask, so TradingSessionRequested must not
    // appear between the two events.
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
    Ref<FakeUserSession> connection = factory.last();
    EXPECT_EQ(connection->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true");
    EXPECT_EQ(connection->selectedSubId(), "1");
    EXPECT_EQ(communicator().getTradeSession().get(), connection.get());
    EXPECT_EQ(communicator().getChartSessionStatus(), ZTGChartSessionStatus::Connected);
    EXPECT_EQ(factory.passwordLogins.load(), 1);
    EXPECT_EQ(factory.tokenLogins.load(), 0);
}

TEST_F(ServerCommunicatorTest, PinSessionAsksTheHostAndOpensWithItsPin)
{
    factory.script.addSession("3", true);
    factory.script.pin = "1234";
    // The reaction is set before login() because the request for a session may come from the login
    // job's thread at any time after it. setTradingSession() is called from inside the status
    // callback, so it must not wait for that callback to return.
    host->react([this](ZTGSessionStatus now) {
        if (now == TradingSessionRequested)
            communicator().setTradingSession("3", "1234");
    });
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(TradingSessionRequested), status(Connected)));
    EXPECT_EQ(factory.last()->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true;PIN=1234");
    Ref<CZTGSessionDescriptorCollection> offered = communicator().getTradingSessionDescriptors();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->size(), 1);
}

TEST_F(ServerCommunicatorTest, HostChoosesTheSecondOfTwoSessionsAndAPinWithoutUseIsNotSent)
{
    factory.script.addSession("A", false);
    factory.script.addSession("B", false);
    host->react([this](ZTGSessionStatus now) {
        // Session B was added with false for its PIN, so "9999" must not turn up in the open
        // options checked below.
        if (now == TradingSessionRequested)
            communicator().setTradingSession("B", "9999");
    });
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_EQ(factory.last()->selectedSubId(), "B");
    EXPECT_EQ(factory.last()->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true");
}

// One row of the failure table: how the scripted server is set up, what the host does, and the
// exact events it must hear. An empty host function means that the host does not react to the
// request for a session.
struct FailedLogin
{
    const char *name;
    std::function<void(ServerScript &)> script;
    std::function<void(RecordingStatusListener &, ServerCommunicator &)> host;
    std::vector<std::string> heard;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const FailedLogin &failure, std::ostream *out) { *out << failure.name; }

class FailedLoginTest : public LoginFixture, public ::testing::WithParamInterface<FailedLogin>
{
};

// Runs one table row. login() itself returns true in each case, as the failure is met later and
// reaches the host as a "failed:" event ahead of Disconnected. By then the login data and the
// trading connection must be gone.
TEST_P(FailedLoginTest, ReportsTheFailureBeforeDisconnected)
{
    GetParam().script(factory.script);
    if (GetParam().host)
        GetParam().host(*host, communicator());
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(), ElementsAreArray(GetParam().heard));
    EXPECT_EQ(communicator().getChartSessionStatus(), ZTGChartSessionStatus::Disconnected);
    EXPECT_FALSE(communicator().getLoginData());
    EXPECT_FALSE(communicator().getTradeSession());
    // Where last() gives no connection there is nothing to check. Otherwise the Ref keeps the fake
    // readable while the job lets go of it.
    if (Ref<FakeUserSession> connection = factory.last()) {
        // The job takes its connection apart (after the host heard Disconnected).
        EXPECT_TRUE(eventually([&] { return factory.freed.load() == 1; }));
        EXPECT_TRUE(connection->isClosed());
        EXPECT_EQ(connection->statusSubscriptions.load(), 0);
    }
}

// The reaction keeps a reference to the communicator and the bare id and pin pointers, so all
// three must outlive the host's callbacks; the callers pass string literals.
void chooseOnRequest(RecordingStatusListener &host, ServerCommunicator &communicator, const char *id, const char *pin)
{
    host.react([&communicator, id, pin](ZTGSessionStatus now) {
        if (now == TradingSessionRequested)
            communicator.setTradingSession(id, pin);
    });
}

const std::string kConnecting = status(Connecting);
const std::string kRequested = status(TradingSessionRequested);
const std::string kDisconnected = status(Disconnected);

// Each row breaks the login at one point. An empty offer still passes through
// TradingSessionRequested and ends with the same text as a choice that was not made. The two
// version rows have a two-digit part, where text order misleads: "1.10.0" sorts before "1.6.10" as
// text but is the higher version. OpenReturnsFalse covers an open that fails without an error text
// of its own, and ConnectionCannotBeCreated a login that never gets a connection at all.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedLoginTest,
    ::testing::Values(
        FailedLogin{"WrongPassword", [](ServerScript &s) { s.addSession("1", false); s.password = "other"; }, nullptr,
                    {kConnecting, "failed:Invalid user name or password", kDisconnected}},
        FailedLogin{"WrongPin",
                    [](ServerScript &s) { s.addSession("3", true); s.pin = "1234"; },
                    [](RecordingStatusListener &h, ServerCommunicator &c) { chooseOnRequest(h, c, "3", "0000"); },
                    {kConnecting, kRequested, "failed:Wrong PIN", kDisconnected}},
        FailedLogin{"NoChoiceMade",
                    [](ServerScript &s) { s.addSession("A", false); s.addSession("B", false); }, nullptr,
                    {kConnecting, kRequested, "failed:The wrong system id is specified.", kDisconnected}},
        FailedLogin{"NoTradingSessionOffered", [](ServerScript &) {}, nullptr,
                    {kConnecting, kRequested, "failed:The wrong system id is specified.", kDisconnected}},
        FailedLogin{"StationDescriptorNotLoaded", [](ServerScript &s) { s.addSession("1", false); s.stationLoads = false; },
                    nullptr, {kConnecting, "failed:Can't connect to server tcp://localhost:1.", kDisconnected}},
        FailedLogin{"ServerNewerByPatch", [](ServerScript &s) { s.addSession("1", false); s.version = "1.6.10"; }, nullptr,
                    {kConnecting,
                     "failed:The minimum required version of Korvane API is '1.6.10'. Please update your Korvane API.",
                     kDisconnected}},
        FailedLogin{"ServerNewerByMinor", [](ServerScript &s) { s.addSession("1", false); s.version = "1.10.0"; }, nullptr,
                    {kConnecting,
                     "failed:The minimum required version of Korvane API is '1.10.0'. Please update your Korvane API.",
                     kDisconnected}},
        FailedLogin{"OpenReturnsFalse", [](ServerScript &s) { s.addSession("1", false); s.openReturnsFalse = true; },
                    nullptr, {kConnecting, "failed:The connection was closed before the login completed.", kDisconnected}},
        FailedLogin{"ConnectionCannotBeCreated", [](ServerScript &s) { s.createThrows = true; }, nullptr,
                    {kConnecting, "failed:Unusable url", kDisconnected}}),
    [](const ::testing::TestParamInfo<FailedLogin> &info) { return info.param.name; });

TEST_F(ServerCommunicatorTest, TokenLoginUsesSingleSignOnWithoutPassword)
{
    offerOneSession();
    ASSERT_TRUE(session->loginWithToken("user", "token-1"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_EQ(factory.tokenLogins.load(), 1);
    EXPECT_EQ(factory.passwordLogins.load(), 0);
    Ref<LoginData> data = communicator().getLoginData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->token(), "token-1");
    // The token takes the password's place in the login data, which stays readable while the
    // session is connected.
    EXPECT_EQ(data->password(), "");
    EXPECT_STREQ(data->getUserName(), "user");
    EXPECT_EQ(data->getURL(), "tcp://localhost:1");
}

TEST_F(ServerCommunicatorTest, PasswordAndPinAreWipedOnceTheLoginHasUsedThem)
{
    factory.script.addSession("3", true);
    factory.script.pin = "1234";
    chooseOnRequest(*host, communicator(), "3", "1234");
    ASSERT_TRUE(session->login("user", "secret")); // the fake opens only with both
    ASSERT_TRUE(host->waitFor(Connected));
    Ref<LoginData> data = communicator().getLoginData();
    ASSERT_TRUE(data);
    const std::shared_ptr<LoginJob> job = communicator().getLoginJob();
    ASSERT_TRUE(job);
    // Connected can reach the host while the job is still running, so the test joins the job
    // before it reads the data. Without the join it could see a password or PIN that is not yet
    // wiped.
    job->join();
    std::string subId, pin;
    data->getTradingSession(subId, pin);
    EXPECT_EQ(subId, "3");
    EXPECT_EQ(pin, "");
    EXPECT_EQ(data->password(), "");
    EXPECT_STREQ(data->getUserName(), "user");
}

TEST_F(ServerCommunicatorTest, LoginThatCannotStartReturnsFalse)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    session->addRef(); // what a session takes for a login; given back as the login is refused
    // Both calls are refused while the session is Connected; they create no second connection and
    // send the host no event.
    EXPECT_FALSE(communicator().login("user", "secret", "tcp://localhost:1", "Demo"));
    EXPECT_FALSE(communicator().loginWithToken("user", "token", "tcp://localhost:1", "Demo"));
    session->release();
    EXPECT_EQ(factory.created(), 1);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
}

TEST_F(ServerCommunicatorTest, LogoutGivesDisconnectingThenDisconnectedAndClosesTheConnection)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    session->logout();
    ASSERT_TRUE(host->waitFor(Disconnected));
    communicator().logout(); // nothing left to log out
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(Disconnecting), status(Disconnected)));
    Ref<FakeUserSession> connection = factory.last();
    EXPECT_TRUE(connection->isClosed());
    // Both listeners must be off the connection, or it could still call into a communicator that
    // has finished its logout.
    EXPECT_EQ(connection->messageSubscriptions.load(), 0);
    EXPECT_EQ(connection->statusSubscriptions.load(), 0);
    EXPECT_EQ(factory.freed.load(), 1);
    EXPECT_FALSE(communicator().getTradeSession());
    EXPECT_FALSE(communicator().getTradingSessionDescriptors());
    // The second logout() must not reset the session again, so the count stays at 1.
    EXPECT_EQ(session->resets.load(), 1);
}

TEST_F(ServerCommunicatorTest, SessionOpenedResultDecidesTheStatus)
{
    offerOneSession();
    // What the session returns on opening selects the status: -1 gives
    // ConnectedWithNeedToChangePassword, while 0 leaves the host at Connecting with the internal
    // status at InternalConnectedProcessing.
    session->openResult = -1;
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(ConnectedWithNeedToChangePassword));
    session->logout();
    ASSERT_TRUE(host->waitFor(Disconnected));

    session->openResult = 0; // completed later by another part of the login
    ASSERT_TRUE(session->login("user", "secret"));
    // With a result of 0 no connected status reaches the host, so the test polls for the trading
    // connection instead of waiting for an event.
    ASSERT_TRUE(eventually([&] { return communicator().getTradeSession(); }));
    EXPECT_EQ(communicator().getSessionStatus(), Connecting);
    EXPECT_EQ(communicator().statuses().getInternalTradeSessionStatus(), InternalConnectedProcessing);
}

TEST_F(ServerCommunicatorTest, JobThreadsThatCannotStartStillEndInDisconnected)
{
    offerOneSession();
    communicator().refuseJobThreads = true;
    ASSERT_TRUE(session->login("user", "secret"));
    // login() has returned true although no thread started. The events can be read without waiting
    // because the failure is reported on the calling thread before login() returns.
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), "failed:The login could not be started.",
                                            status(Disconnected)));

    communicator().refuseJobThreads = false;
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    communicator().refuseJobThreads = true;
    session->logout(); // the logout runs on this thread instead
    EXPECT_EQ(communicator().getSessionStatus(), Disconnected);
    EXPECT_TRUE(factory.last()->isClosed());
}

TEST_F(ServerCommunicatorTest, PriceUpdateModeOneLeavesTheMarketDataChannelOut)
{
    offerOneSession();
    // The mode has to be in place before the login, as the channel is excluded on the connection
    // that the login makes.
    communicator().setPriceUpdateMode(1);
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_EQ(factory.last()->excludedChannels.load(), transport::IFixDefs::CHANNEL_MARKET_DATA);
}

TEST_F(ServerCommunicatorTest, LostSessionPassesThroughSessionLostToDisconnectedOnce)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    // The first call takes the session through SessionLost to Disconnected; the second finds it
    // there and must add no event.
    communicator().onSessionLost();
    communicator().onSessionLost();
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(SessionLost), status(Disconnected)));
    EXPECT_TRUE(factory.last()->isClosed());
    EXPECT_EQ(communicator().getChartSessionStatus(), ZTGChartSessionStatus::Connected); // kept
}

TEST_F(ServerCommunicatorTest, SessionLostWhileConnectingChangesNothing)
{
    offerOneSession();
    host->react([this](ZTGSessionStatus now) {
        // The loss is reported from inside the Connecting callback, before the login is complete.
        // It must not end the login, so the events run on to Connected as usual.
        if (now == Connecting)
            communicator().onSessionLost();
    });
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
}

TEST_F(ServerCommunicatorTest, ReconnectingTradeConnectionReportsReconnecting)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    // One call moves three statuses: the host's and the chart's to Reconnecting, and the internal
    // trade status to InternalConnecting.
    communicator().onTradeSessionReconnecting();
    EXPECT_EQ(communicator().getSessionStatus(), Reconnecting);
    EXPECT_EQ(communicator().getChartSessionStatus(), ZTGChartSessionStatus::Reconnecting);
    EXPECT_EQ(communicator().statuses().getInternalTradeSessionStatus(), InternalConnecting);
}

} // namespace
} // namespace ztg::test
