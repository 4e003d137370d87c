// Host calls made from inside status callbacks, and logouts racing login jobs: no
// deadlock, no leaked session, and only the statuses a host may expect.
#include "session/LoginFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

/// Lets a blocked open go on once released.
class Gate
{
public:
    void waitOpen()
    {
        // Runs on the login job's thread through the script's onOpen. It reports its arrival and
        // then blocks with no time limit, so a test that uses the gate must call open or the job
        // never goes on.
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        // The predicate covers an open that came before the wait as well as a spurious wake-up.
        // m_open is never reset, so later callers pass straight through.
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waitEntered()
    {
        std::unique_lock lock(m_mutex);
        // Bounded, so a login job that never reaches its open fails the test instead of hanging
        // it.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false; // guarded by m_mutex
    bool m_open = false;    // guarded by m_mutex
};

class ServerCommunicatorConcurrencyTest : public LoginFixture
{
protected:
    /// Gives the host's reference to the callback that will drop it.
    TestSession *handOver() { return session.detach(); }
};

TEST_F(ServerCommunicatorConcurrencyTest, LastReferenceReleasedInsideDisconnectedAfterLogout)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    // From here on the fixture holds no reference, and the release in the callback is the host's
    // last. The test must not touch raw after the logout, since the session may be gone by then.
    TestSession *raw = handOver();
    host->react([raw](ZTGSessionStatus now) {
        if (now == Disconnected)
            raw->release();
    });
    raw->logout();
    // The session may be destroyed on another thread, some time after the logout has returned, so
    // the count is polled.
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(Disconnecting), status(Disconnected)));
}

TEST_F(ServerCommunicatorConcurrencyTest, LastReferenceReleasedInsideDisconnectedAfterFailedLogin)
{
    offerOneSession();
    // The script now expects a password other than the "secret" sent below, so the login is
    // refused. The host then hears the failure and Disconnected, with no Disconnecting in between.
    factory.script.password = "other";
    TestSession *raw = handOver();
    host->react([raw](ZTGSessionStatus now) {
        if (now == Disconnected)
            raw->release();
    });
    ASSERT_TRUE(raw->login("user", "secret"));
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), "failed:Invalid user name or password", status(Disconnected)));
}

TEST_F(ServerCommunicatorConcurrencyTest, LastReferenceReleasedWhileTheLoginJobRuns)
{
    offerOneSession();
    TestSession *raw = handOver();
    // The logout comes after the host's release on purpose: raw is still valid there only through
    // the reference the running login holds. Once the logout is through, that one must go too, or
    // destroyed never reaches 1.
    host->react([raw](ZTGSessionStatus now) {
        if (now == Connected)
            raw->release(); // the login still holds the session
        if (now == Connected)
            raw->logout();
    });
    ASSERT_TRUE(raw->login("user", "secret"));
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
}

TEST_F(ServerCommunicatorConcurrencyTest, LogoutInsideConnectedOnTheLoginJobsThread)
{
    offerOneSession();
    // The callback runs on the login job's own thread, so a logout that waited there for the job
    // to end would wait for itself.
    host->react([this](ZTGSessionStatus now) {
        if (now == Connected)
            session->logout();
    });
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(Disconnecting), status(Disconnected)));
}

TEST_F(ServerCommunicatorConcurrencyTest, LogoutInsideTradingSessionRequestedAbandonsTheLogin)
{
    // With two sessions on offer the login stops to ask which one to use. The host answers with a
    // logout, so Connected must not appear among the events.
    factory.script.addSession("A", false);
    factory.script.addSession("B", false);
    host->react([this](ZTGSessionStatus now) {
        if (now == TradingSessionRequested)
            session->logout();
    });
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(TradingSessionRequested), status(Disconnecting),
                                            status(Disconnected)));
}

struct RacingLogout
{
    const char *name;
    bool serverRefuses;
};

// GoogleTest finds this by its name and prints the parameter as its name instead of as raw bytes.
void PrintTo(const RacingLogout &race, std::ostream *out) { *out << race.name; }

class LogoutDuringLoginJobTest : public ServerCommunicatorConcurrencyTest,
                                 public ::testing::WithParamInterface<RacingLogout>
{
};

TEST_P(LogoutDuringLoginJobTest, GivesOnlyDisconnectingAndDisconnected)
{
    Gate gate;
    offerOneSession();
    if (GetParam().serverRefuses)
        factory.script.password = "other";
    // Holds the login job inside its open, so that the logout below is certain to come in the
    // middle of the login.
    factory.script.onOpen = [&gate] { gate.waitOpen(); };
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(gate.waitEntered());
    session->logout();
    // The job is still blocked at the gate, so this also shows that logout returns without waiting
    // for it.
    EXPECT_EQ(communicator().getSessionStatus(), Disconnecting);
    gate.open();
    ASSERT_TRUE(host->waitFor(Disconnected));
    // The same events are expected whether the server accepts or refuses: once a logout has begun,
    // the job's late result reaches the host neither as Connected nor as a failure.
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Disconnecting), status(Disconnected)));
    // A reference of the test's own, so that isClosed can still be asked after the communicator
    // has let go of the connection.
    Ref<FakeUserSession> connection = factory.last();
    EXPECT_TRUE(eventually([&] { return factory.freed.load() == 1; })); // the job's connection is taken apart
    EXPECT_TRUE(connection->isClosed());
    EXPECT_FALSE(communicator().getTradeSession());
}

// The last argument makes each parameter's name the ending of the test name, so the names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, LogoutDuringLoginJobTest,
                         ::testing::Values(RacingLogout{"ServerAccepts", false}, RacingLogout{"ServerRefuses", true}),
                         [](const ::testing::TestParamInfo<RacingLogout> &info) { return info.param.name; });

TEST_F(ServerCommunicatorConcurrencyTest, TokenLoginRightAfterLogoutWaitsForTheLogoutJob)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    session->logout();
    session->addRef(); // the session's reference for the next login
    // Called without waiting for Disconnected. The expected order shows that the new login's
    // Connecting comes only after the old session's Disconnected.
    ASSERT_TRUE(communicator().loginWithToken("user", "token", "tcp://localhost:1", "Demo"));
    // Four events belong to the first login and its logout, two to the token login.
    EXPECT_TRUE(eventually([&] { return host->events().size() == 6; }));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected), status(Disconnecting),
                                            status(Disconnected), status(Connecting), status(Connected)));
    EXPECT_EQ(factory.tokenLogins.load(), 1);
}

TEST_F(ServerCommunicatorConcurrencyTest, TokenLoginInsideDisconnectedOnTheLogoutJobsThread)
{
    offerOneSession();
    ASSERT_TRUE(session->login("user", "secret"));
    ASSERT_TRUE(host->waitFor(Connected));
    std::atomic<bool> again{true};
    host->react([&](ZTGSessionStatus now) {
        // The exchange lets only the first Disconnected start a login; a later one, such as from
        // the fixture's clean-up, must not log in again.
        if (now == Disconnected && again.exchange(false)) {
            EXPECT_TRUE(session->loginWithToken("user", "token"));
        }
    });
    session->logout();
    EXPECT_TRUE(eventually([&] { return host->events().size() == 6; }));
    EXPECT_EQ(host->events().back(), status(Connected));
    // The reaction refers to the local variable again, so it is removed before that variable goes
    // out of scope.
    host->react(nullptr);
}

TEST_F(ServerCommunicatorConcurrencyTest, RepeatedLoginsRacedByLogoutsEachEndInOneDisconnected)
{
    offerOneSession();
    auto disconnections = [this] {
        int count = 0;
        for (const std::string &event : host->events())
            count += event == status(Disconnected);
        return count;
    };
    constexpr int kRounds = 30;
    for (int round = 1; round <= kRounds; ++round) {
        // The login is tried again until it is accepted, since the previous round may still be
        // finishing.
        ASSERT_TRUE(eventually([&] { return session->login("user", "secret"); }));
        std::thread racer([this] { session->logout(); });
        // Two logouts race each other and the login job, yet together they may give just one
        // Disconnected: after round 3 the count has to be 3.
        session->logout();
        racer.join();
        ASSERT_TRUE(eventually([&] { return disconnections() == round; }));
    }
    EXPECT_EQ(communicator().getSessionStatus(), Disconnected);
    // Counted once more at the end, because the polling in the loop stops at the first match and
    // would miss a surplus event that came later.
    EXPECT_EQ(disconnections(), kRounds);
}

} // namespace
} // namespace ztg::test
