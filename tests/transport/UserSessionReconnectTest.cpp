// What a connection reports when its link drops, the server stops answering, refuses to
// take it back, or ends the session.
#include "TransportTestSupport.h"

#include "SimMessages.h"

#include <thread>

namespace ztg::transport::testing {
namespace {

using S = ISessionStatus;
using Report = StatusRecorder::Report;

// The fixture shared by these tests: each one gets a session against a simulated server, disturbs
// the link or the server, waits for a status, and then checks the recorded reports. Since waits
// look for a status and the list comparisons are exact, one missing, extra or reordered report
// fails a test. Tests that need a server policy or a connection setting put it in place before the
// event it should affect.
class ReconnectTest : public SimulatedServerTest
{
protected:
    IUserSession *loggedInWithRecorder()
    {
        // Login comes before the listeners are attached, so the recorder holds nothing about it. A
        // later wait for STATUSCODE_LOGGEDIN can therefore be met only by a reconnection, and
        // expected lists start with the first report after login.
        IUserSession *session = logIn();
        session->subscribeStatusListener(status.get());
        session->subscribeMessageListener(messages.get());
        return session;
    }

    Ref<StatusRecorder> status = makeRef<StatusRecorder>();
    Ref<MessageRecorder> messages = makeRef<MessageRecorder>();
};

TEST_F(ReconnectTest, DroppedLinkIsResumedAndMessagesFlowAgain)
{
    IUserSession *session = loggedInWithRecorder();
    // Copied into a string because getSessionID returns a pointer, and the value is compared after
    // the session has reconnected.
    const std::string sessionId = session->getSessionID();
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN));
    EXPECT_EQ(status->reports(), (std::vector<Report>{{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING},
                                                      {S::STATUSCODE_LOGGEDIN, S::MSGCODE_CONNECTED}}));
    // An unchanged ID tells a resumed session from a new login, which gets a different one.
    EXPECT_EQ(session->getSessionID(), sessionId);
    server->push(sim::qelMessage("after"));
    ASSERT_TRUE(messages->waitForCount(1));
    EXPECT_STREQ(messages->message(0)->getString(IFixDefs::FLDTAG_TEXT), "after");
}

TEST_F(ReconnectTest, SendQueueOfAServerThatStopsReadingIsBounded)
{
    // The limit is a static setting, so it is lowered before the session is made and put back to
    // its default right after login. The test relies on the session keeping the 262144 bytes it
    // started with.
    ConnectionManagerEx::setMaxSendQueueBytes(256 * 1024);
    IUserSession *session = loggedInWithRecorder();
    ConnectionManagerEx::setMaxSendQueueBytes(ConnectionSettings{}.maxSendQueueBytes);
    server->stopReading(sim::SimTarget::trading());
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_TEXT, std::string(1024, 'x').c_str());
    // The kernel's buffers take some megabytes first; the queue's bound holds the rest.
    int sent = 0;
    // The first refused send ends the loop. The cap of 200000 sends, about 195 MiB of text, keeps
    // the test finite if the queue never fills, and reaching it fails the next check.
    while (sent < 200000 && session->sendMessage(&message))
        ++sent;
    EXPECT_LT(sent, 200000);
    EXPECT_TRUE(session->isSendQueueFull());

    server->stopReading(sim::SimTarget::trading(), false); // the queue drains and sends work again
    bool sendsAgain = false;
    // Draining takes time, so sends are retried with 10 ms pauses, up to 500 times or about 5 s.
    // The first success ends the loop.
    for (int attempt = 0; attempt < 500 && !sendsAgain; ++attempt) {
        sendsAgain = session->sendMessage(&message);
        if (!sendsAgain)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(sendsAgain);
    EXPECT_FALSE(session->isSendQueueFull());
}

TEST_F(ReconnectTest, ClosedSessionIsLoggedInAgainWithThePassword)
{
    IUserSession *session = loggedInWithRecorder();
    const std::string sessionId = session->getSessionID();
    // Set before the link drops; otherwise a quick reconnection could still meet the old policy.
    server->setReconnectPolicy(sim::ReconnectPolicy::CloseSessions);
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN));
    EXPECT_EQ(status->reports(), (std::vector<Report>{{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING},
                                                      {S::STATUSCODE_DISCONNECTED, S::MSGCODE_SESSNCLOSED},
                                                      {S::STATUSCODE_LOGGEDIN, S::MSGCODE_CONNECTED}}));
    EXPECT_NE(session->getSessionID(), sessionId);
    EXPECT_STREQ(session->getExtraLoginData("139", nullptr), "instruments");
}

// One refused way back: the policy the server follows, the exact reports expected, and a name that
// becomes the test's suffix.
struct Refusal
{
    const char *name;
    sim::ReconnectPolicy policy;
    std::vector<Report> reports;
};

class RefusedReconnectionTest : public ReconnectTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedReconnectionTest, EndsWithReloginFailed)
{
    loggedInWithRecorder();
    server->setReconnectPolicy(GetParam().policy);
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_RELOGIN_FAILED));
    EXPECT_EQ(status->reports(), GetParam().reports);
}

// Refused connections give two reports. Refused logins give three, because a DISCONNECTED with
// MSGCODE_SESSNCLOSED comes between the reconnecting report and the final failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedReconnectionTest,
    ::testing::Values(
        Refusal{"ConnectionsRefused", sim::ReconnectPolicy::RefuseConnections,
                {{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING},
                 {S::STATUSCODE_RELOGIN_FAILED, S::MSGCODE_SESSNCLOSED}}},
        Refusal{"LoginsRefused", sim::ReconnectPolicy::RefuseLogins,
                {{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING},
                 {S::STATUSCODE_DISCONNECTED, S::MSGCODE_SESSNCLOSED},
                 {S::STATUSCODE_RELOGIN_FAILED, S::MSGCODE_SESSNCLOSED}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReconnectTest, ServerThatStopsAnsweringIsDroppedWithinTheTcpTimeout)
{
    ConnectionManagerEx::setTcpTimeout(200);
    IUserSession *session = loggedInWithRecorder();
    // The frozen server keeps the socket open but answers no heartbeat: only the silence
    // tells the link is gone.
    server->freeze(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN));
    EXPECT_EQ(status->reports(), (std::vector<Report>{{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING},
                                                      {S::STATUSCODE_LOGGEDIN, S::MSGCODE_CONNECTED}}));
    EXPECT_NE(session->getSessionID(), nullptr);
}

TEST_F(ReconnectTest, HandshakeStalledOnAPartialFrameFailsWithinTheLoginTimeout)
{
    // A server that sends the start of a frame and then nothing.
    asio::io_context io;
    // Port 0 lets the system pick a free port, which is read back below to build the URL.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    std::thread stalling([&] {
        asio::error_code ec;
        asio::ip::tcp::socket peer = acceptor.accept(ec);
        const char partial[] = {100, 0, 0, 0, 1, 0};
        asio::write(peer, asio::buffer(partial), ec);
        char rest[256];
        while (!ec)
            peer.read_some(asio::buffer(rest), ec); // until the client gives up
    });
    // The TCP timeout of 20 s is far above the 500 ms login timeout, so a failure inside the 5 s
    // checked below can't come from the TCP timeout.
    ConnectionManagerEx::setTcpTimeout(20000);
    ConnectionManagerEx::setReloginTimeout(500);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port());
    IUserSession *session = ConnectionManagerEx::createUserSession(url.c_str(), "Demo", "alice", "x", "ztg-tests");
    sessions.push_back(session);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session->loadStationDescriptor());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(session->describeFailure(), "timed out waiting for the station descriptor of " + url);
    ConnectionManagerEx::setReloginTimeout(ConnectionSettings{}.reloginTimeoutMs);
    // Closing must come before the join: the stalling thread reads until its socket reports an
    // error, so with the client still connected the join could block forever.
    session->close();
    stalling.join();
}

// The pair holds the reason given to the server, also used as the test name, and the status the
// listener should then receive.
class EndedSessionTest : public ReconnectTest, public ::testing::WithParamInterface<std::pair<const char *, int>>
{
};

TEST_P(EndedSessionTest, ReportsTheServersReasonAndDoesNotReconnect)
{
    loggedInWithRecorder();
    // Counted before the session ends, so even an immediate reconnection shows up as an increase.
    const int attempts = server->connectionAttempts();
    server->endSession(sim::SimTarget::trading(), GetParam().first, "bye");
    ASSERT_TRUE(status->waitForStatus(GetParam().second));
    // Reconnections come every few milliseconds: in this while none may.
    EXPECT_FALSE(server->waitUntil([&] { return server->connectionAttempts() > attempts; }, 200ms));
    EXPECT_EQ(status->reports(), (std::vector<Report>{{GetParam().second, S::MSGCODE_SESSNCLOSED}}));
}

INSTANTIATE_TEST_SUITE_P(Codes, EndedSessionTest,
                         ::testing::Values(std::pair{"expired", S::STATUSCODE_EXPIRED},
                                           std::pair{"shutdown", S::STATUSCODE_SHUTDOWN},
                                           std::pair{"forced_relogin", S::STATUSCODE_FORCED_RELOGIN}),
                         [](const auto &info) { return std::string(info.param.first); });

TEST_F(ReconnectTest, ClosePreparedOrDoneByTheOwnerReportsNothing)
{
    // Both sessions report to the same recorder, so a report from either one fails the test.
    IUserSession *prepared = loggedInWithRecorder();
    prepared->prepareClose(true);
    server->dropLinks(sim::SimTarget::all());
    IUserSession *closed = logIn();
    closed->subscribeStatusListener(status.get());
    // Taken after the second login, so that the login's own connection isn't mistaken for a
    // reconnection.
    const int attempts = server->connectionAttempts();
    closed->close();
    closed->close(); // idempotent
    // The server sees both links go; then, for a while, neither comes back nor reports.
    ASSERT_TRUE(server->waitUntil([&] {
        for (const sim::SimConnectionInfo &info : server->connections())
            if (info.open)
                return false;
        return true;
    }));
    // The wait returns early on a new attempt or a report; passing means that the full 200 ms went
    // by with neither.
    EXPECT_FALSE(server->waitUntil([&] { return server->connectionAttempts() > attempts || !status->reports().empty(); },
                                   200ms));
    EXPECT_TRUE(status->reports().empty());
    EXPECT_FALSE(closed->sendMessage(nullptr));
}

TEST_F(ReconnectTest, ReloginAfterReloginFailedStartsAFreshCycle)
{
    IUserSession *session = loggedInWithRecorder();
    server->setReconnectPolicy(sim::ReconnectPolicy::RefuseConnections);
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_RELOGIN_FAILED));
    // The policy changes before relogin, so the new cycle finds a server that accepts connections
    // and logins again.
    server->setReconnectPolicy(sim::ReconnectPolicy::CloseSessions);
    session->relogin();
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN));
    // Only the last report is compared, because the recorder still holds those of the failed first
    // cycle.
    EXPECT_EQ(status->reports().back(), (Report{S::STATUSCODE_LOGGEDIN, S::MSGCODE_CONNECTED}));
}

} // namespace
} // namespace ztg::transport::testing
