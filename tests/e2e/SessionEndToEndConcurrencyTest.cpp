// Logins and logouts over loopback against the simulated server while another host
// thread keeps using the session's request factory, its readers and its sending: nothing
// freed is touched, nothing leaks.
#include "protocols/HostMessageRow.h"
#include "e2e/SessionEndToEnd.h"

namespace ztg::test {
namespace {

// Runs a second host thread against a session that logs in and out or is released, so that the
// factory is used at moments when its login is going away. The main thread controls the rounds, an
// atomic flag ends the other thread, and the final checks run after the join.
class MailRow final : public test::HostMessageRow
{
public:
    const char *getMsgID() override { return "M1"; }
    const char *getText() override { return "hello"; }
    const char *getFrom() override { return "alice"; }
    const char *getType() override { return "1"; }
    const char *getFeature() override { return "0"; }
    const char *getSubject() override { return "greeting"; }
};

class SessionEndToEndConcurrencyTest : public SessionEndToEnd
{
};

TEST_F(SessionEndToEndConcurrencyTest, LoginsAndLogoutsWhileAHostThreadUsesTheRequestFactory)
{
    constexpr int kLogins = 15;
    Ref<MailRow> row = makeRef<MailRow>();
    std::atomic<bool> stop{false};
    std::atomic<int> requestsMade{0};
    session->setRequestTimeout(60000);

    std::thread user([&] {
        // Once obtained, the factory is kept across the logouts, so later rounds also use it
        // between two logins.
        Ref<IZTGRequestFactory> kept;
        while (!stop.load()) {
            if (!kept)
                kept = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
            if (!kept)
                continue;
            // Creation may give null while no login is up, so only requests really made are
            // counted and sent.
            if (Ref<IZTGRequest> mail = Ref<IZTGRequest>::adopt(kept->createSendMailRequest(row.get()))) {
                ++requestsMade;
                session->sendRequest(mail.get());
            }
            if (const char *error = kept->getLastError()) {
                EXPECT_EQ(error[0], '\0');
            }
            auto timeframes = Ref<IZTGTimeframeCollection>::adopt(kept->getTimeFrameCollection());
            if (timeframes) {
                EXPECT_EQ(timeframes->size(), 14);
            }
            auto readers = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
            session->getServerTime();
        }
    });
    for (int i = 0; i < kLogins; ++i) {
        ASSERT_TRUE(loginAndWait("alice")) << i;
        // The count runs on over all rounds: round 0 needs 1 request, round 14 needs 29. This
        // keeps the logins from finishing while the other thread stands still.
        ASSERT_TRUE(eventually([&] { return requestsMade.load() > 2 * i; }));
        ASSERT_TRUE(logoutAndWait()) << i;
    }
    stop = true;
    user.join();
    // With a timeout of a minute, a forgotten request would hardly have expired yet and would
    // still be counted here.
    EXPECT_EQ(session->getTimedRequests().size(), 0u);
}

TEST_F(SessionEndToEndConcurrencyTest, TheHostReleasesTheSessionWhileAnotherThreadKeepsItsFactory)
{
    ASSERT_TRUE(loginAndWait("alice"));
    Ref<IZTGRequestFactory> kept = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    ASSERT_TRUE(kept);
    std::atomic<bool> stop{false};
    std::thread user([&] {
        while (!stop.load())
            if (IZTGTimeframeCollection *timeframes = kept->getTimeFrameCollection())
                timeframes->release();
    });
    session->logout();
    session.reset();
    // One remaining reference is the test's own, so the released session no longer holds the host.
    EXPECT_TRUE(eventually([&] { return referencesOn(host.get()) == 1; }));
    stop = true;
    user.join();
    EXPECT_EQ(kept->getTimeFrameCollection(), nullptr) << "the factory outlives its session and answers null";
}

} // namespace
} // namespace ztg::test
