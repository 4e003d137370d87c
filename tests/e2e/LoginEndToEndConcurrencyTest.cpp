// Host calls from inside status callbacks and logouts racing a login, over loopback
// against the simulated server: no deadlock, no leaked session, only the expected statuses.
#include "e2e/LoginEndToEnd.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

// Races logouts, a last release and a second login against the login job, and checks the list of
// statuses heard as well as the end state. Each test drives the fixture's session from its own
// thread while the host's reaction or the factory's hook runs inside the login's work. Because
// these run concurrently, reactions and hooks must be set before the call they are to catch, and
// end states such as destroyed, freed or the server's view are polled rather than read once.
class LoginEndToEndConcurrencyTest : public LoginEndToEnd
{
};

TEST_F(LoginEndToEndConcurrencyTest, ReleasingTheLastReferenceInsideDisconnected)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Connected));
    // The fixture gives its reference up here, so the release() in the callback is what brings
    // destroyed to 1.
    TestSession *raw = session.detach();
    host->react([raw](ZTGSessionStatus now) {
        if (now == Disconnected)
            raw->release();
    });
    raw->logout();
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
    EXPECT_TRUE(server->waitUntil([&] { return !serverSeesLoggedIn("alice"); }));
}

TEST_F(LoginEndToEndConcurrencyTest, LogoutInsideConnected)
{
    // Set before login(), so that Connected cannot pass unheard; logout() then runs inside the
    // callback itself.
    host->react([this](ZTGSessionStatus now) {
        if (now == Connected)
            session->logout();
    });
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(Disconnecting), status(Disconnected)));
}

TEST_F(LoginEndToEndConcurrencyTest, LogoutDuringTheLoginJobGivesOnlyDisconnectingAndDisconnected)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool opening = false;
    bool goOn = false;
    // Holds the login just before the open until goOn is set. login() below returns although goOn
    // is still false, so the hook cannot be running on the test's thread.
    factory.beforeOpen = [&] {
        std::unique_lock lock(mutex);
        opening = true;
        changed.notify_all();
        changed.wait(lock, [&] { return goOn; });
    };
    ASSERT_TRUE(login("alice"));
    {
        // Without this wait logout() could come before the login job reaches the open, and another
        // case would be tested.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return opening; }));
    }
    session->logout();
    {
        std::lock_guard lock(mutex);
        goOn = true;
    }
    changed.notify_all();
    ASSERT_TRUE(host->waitFor(Disconnected));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Disconnecting), status(Disconnected)));
    EXPECT_TRUE(eventually([&] { return factory.freed.load() == 1; }));
    EXPECT_TRUE(server->waitUntil([&] { return !serverSeesLoggedIn("alice"); }));
}

TEST_F(LoginEndToEndConcurrencyTest, TokenLoginRightAfterLogout)
{
    ASSERT_TRUE(login("alice"));
    ASSERT_TRUE(host->waitFor(Connected));
    // Taken while the first login still stands, before the logout ends the server's session.
    const std::string token = server->issueToken("alice");
    session->logout();
    session->addRef(); // the reference of the token login, which starts once the logout job has ended
    ASSERT_TRUE(communicator().loginWithToken("alice", token.c_str(), server->url().c_str(), "Demo"));
    // Four events belong to the login and its logout, two to the token login; the count tells the
    // second Connected from the first.
    EXPECT_TRUE(eventually([&] { return host->events().size() == 6; }));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected), status(Disconnecting),
                                            status(Disconnected), status(Connecting), status(Connected)));
    EXPECT_EQ(factory.tokenLogins.load(), 1);
    EXPECT_TRUE(serverSeesLoggedIn("alice"));
}

} // namespace
} // namespace ztg::test
