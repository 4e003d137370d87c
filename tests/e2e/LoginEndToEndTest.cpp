// Logins against the simulated server over loopback: the statuses a host hears, the PIN
// option, the server's failure texts, and logout.
#include "e2e/LoginEndToEnd.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

// Runs whole logins against the simulated server and compares the complete list of events the host
// heard, so that an extra, missing or misplaced status fails a test. login() only starts the work:
// its true result says nothing of the outcome, which arrives later as Connected or as a failure
// text followed by Disconnected. Server variants override adjustData(), and a choice of trading
// session has to be registered before login(), since it is made inside the request callback. The
// refused logins share one parameterised test, fed by a table of cases.
class LoginEndToEndTest : public LoginEndToEnd
{
};

TEST_F(LoginEndToEndTest, OneSessionWithoutPinGivesConnectingThenConnected)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected)));
    // A session without a PIN leaves the PIN part out of the options altogether.
    EXPECT_EQ(factory.last()->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true");
    EXPECT_TRUE(serverSeesLoggedIn("alice"));
}

TEST_F(LoginEndToEndTest, PinSessionIsChosenInsideTheCallbackAndOpensWithThePin)
{
    // Registered before login(), because the request is answered from inside its callback while
    // the login is under way.
    chooseOnRequest("Real", "1234");
    ASSERT_TRUE(login("carol"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(TradingSessionRequested), status(Connected)));
    EXPECT_EQ(factory.last()->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true;PIN=1234");
    Ref<CZTGSessionDescriptorCollection> offered = communicator().getTradingSessionDescriptors();
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->size(), 1);
    // get() hands out a reference of its own; adopt() takes it over, so it is released when the
    // test ends.
    auto only = Ref<IZTGSessionDescriptor>::adopt(offered->get(0));
    EXPECT_STREQ(only->getID(), "Real");
    EXPECT_TRUE(only->requiresPin());
}

TEST_F(LoginEndToEndTest, HostChoosesAmongTwoSessions)
{
    // An empty pin must add nothing: the options checked below have no "PIN=" part.
    chooseOnRequest("Demo", "");
    ASSERT_TRUE(login("bob"));
    ASSERT_TRUE(host->waitFor(Connected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(TradingSessionRequested), status(Connected)));
    EXPECT_EQ(factory.last()->openOptions(), "EXTRA=3,139,9,5;TokenKeyRequired=true");
}

// One refused login: what the host enters and the exact events it must hear. A null chosen means
// pin is never read.
struct Refusal
{
    const char *name;
    const char *user;
    const char *password;
    const char *chosen; // null: the host makes no choice
    const char *pin;
    std::vector<std::string> heard;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Refusal &refusal, std::ostream *out) { *out << refusal.name; }

class RefusedLoginEndToEndTest : public LoginEndToEnd, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedLoginEndToEndTest, HostHearsTheReasonThenDisconnected)
{
    const Refusal &refusal = GetParam();
    if (refusal.chosen)
        chooseOnRequest(refusal.chosen, refusal.pin);
    // True even for a wrong password: the refusal comes through the events.
    ASSERT_TRUE(login(refusal.user, refusal.password));
    ASSERT_TRUE(host->waitFor(Disconnected));
    // Compares the whole list, so a Disconnecting, which belongs to a logout, would fail the case.
    EXPECT_EQ(host->events(), refusal.heard);
    // Polled, since the count may still be rising when Disconnected is heard.
    EXPECT_TRUE(eventually([&] { return factory.freed.load() == 1; }));
    EXPECT_FALSE(serverSeesLoggedIn(refusal.user));
}

const std::string kConnecting = status(Connecting);
const std::string kRequested = status(TradingSessionRequested);
const std::string kDisconnected = status(Disconnected);

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. WrongPassword ends before any session is requested; the other two fail after
// the request, one on the PIN and one for want of a choice.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedLoginEndToEndTest,
    ::testing::Values(
        Refusal{"WrongPassword", "alice", "not-it", nullptr, nullptr,
                {kConnecting, "failed:Wrong user name or password.", kDisconnected}},
        Refusal{"WrongPin", "carol", LoginEndToEnd::kPassword, "Real", "9999",
                {kConnecting, kRequested, "failed:Wrong PIN.", kDisconnected}},
        Refusal{"NoChoiceMade", "bob", LoginEndToEnd::kPassword, nullptr, nullptr,
                {kConnecting, kRequested, "failed:The wrong system id is specified.", kDisconnected}}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

class NewerServerEndToEndTest : public LoginEndToEnd
{
protected:
    // As text "1.6.10" sorts before "1.6.9", as numbers after it, so a comparison by text could
    // take this server for an older one.
    void adjustData(sim::SimData &data) override { data.version = "1.6.10"; }
};

TEST_F(NewerServerEndToEndTest, NewerServerVersionIsRefusedByNumber)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting),
                            "failed:The minimum required version of Korvane API is '1.6.10'. Please update your "
                            "Korvane API.",
                            status(Disconnected)));
}

class UnreachableServerEndToEndTest : public LoginEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override { data.stationAvailable = false; }
};

TEST_F(UnreachableServerEndToEndTest, StationThatCannotBeLoadedFailsWithTheUrlAndTheReason)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    // The expected reason comes from a default SimData, which works because adjustData() above
    // leaves stationRefusal at its default.
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting),
                                            "failed:Can't connect to server " + server->url() +
                                                ". Reason: the server refused the station descriptor: " +
                                                sim::SimData{}.stationRefusal,
                                            status(Disconnected)));
}

TEST_F(LoginEndToEndTest, LogoutGivesDisconnectingThenDisconnectedAndEndsTheServersSession)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Connected));
    session->logout();
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(Disconnecting), status(Disconnected)));
    // The server's side of the logout is waited for separately, as the host's Disconnected does
    // not show that the server has dropped the session.
    EXPECT_TRUE(server->waitUntil([&] { return !serverSeesLoggedIn("alice"); }));
    EXPECT_EQ(factory.freed.load(), 1);
}

} // namespace
} // namespace ztg::test
