// The session object when the host acts from inside the library's callbacks, over the
// scripted server: shutdown or the last release inside a status callback neither
// deadlocks nor leaks.
#include "session/SessionFixture.h"

namespace ztg::test {
namespace {

class SessionObjectConcurrencyTest : public SessionFixture
{
};

TEST_F(SessionObjectConcurrencyTest, ShutdownInsideTheConnectedCallbackOfTheLoginJob)
{
    std::atomic<bool> shutDown{false};
    host->react([&](ZTGSessionStatus now) {
        if (now == Connected) {
            session->shutdown();
            shutDown = true;
        }
    });
    ASSERT_TRUE(login());
    ASSERT_TRUE(eventually([&] { return shutDown.load(); }));
    EXPECT_EQ(session->getSessionStatus(), Disconnected);
    EXPECT_EQ(session->getRequestFactory(), nullptr);
    ASSERT_TRUE(host->waitFor(Disconnected)) << "the logout job still ends the login";
}

TEST_F(SessionObjectConcurrencyTest, ShutdownWhileAnotherThreadLogsOut)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    std::thread other([&] { session->logout(); });
    session->shutdown();
    other.join();
    EXPECT_EQ(session->getSessionStatus(), Disconnected);
}

TEST_F(SessionObjectConcurrencyTest, TheLastReleaseInsideDisconnected)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    CZTGSession *raw = session.detach();
    host->react([raw](ZTGSessionStatus now) {
        if (now == Disconnected)
            raw->release();
    });
    raw->logout();
    // TearDown checks that the session went and gave its listener back.
}

} // namespace
} // namespace ztg::test
