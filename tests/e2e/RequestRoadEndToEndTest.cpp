// The request's road end to end: a host logs in, sends requests, and hears their
// answers, rejects and time-outs, over a real connection to the simulated server; and
// how a dropped link, an ended session and a logout from inside a callback end it.
#include "e2e/RequestRoadEndToEnd.h"

#include "transport/ConnectionManagerEx.h"

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>

namespace ztg::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using transport::IFixDefs;

// Each test begins logged in, with the login's commission requests answered, the server log
// cleared and the recorder subscribed. A test adds rules for the ids it wants answered, sends,
// waits for a number of recorded lines and compares them in order. To show that something was not
// heard, it pushes an update first: once that line arrives, everything the server sent before it
// has been handled.
class RequestRoadEndToEndTest : public RequestRoadEndToEnd
{
};

// Reads the process's resident memory from procfs. std::stol skips the blanks after "VmRSS:" and
// stops before the unit. Without that file or line the result is 0, so the difference of two
// readings is 0 too.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

TEST_F(RequestRoadEndToEndTest, AnswersAndRejectsReachTheHostWithTheirTexts)
{
    answerQel("done", "0;done");
    answerQel("rejected", "12;Order rejected;");
    answerQel("garbage", "garbage");
    answer("details", [](const sim::SimRequest &r) { return sim::requestRejectWithDetails(r.requestId, "bad"); });
    answer("market", [](const sim::SimRequest &r) {
        return sim::marketDataRequestReject(r.requestId, IFixDefs::MDREQREJREASON_PERMISSIONS);
    });
    for (const char *id : {"done", "rejected", "garbage", "details", "market"})
        send(id);
    // Each of the five requests yields one line, a completion or a failure, so five lines mean all
    // have been answered before the texts are compared.
    ASSERT_TRUE(responses->waitFor(5));
    EXPECT_THAT(responses->heard(),
                ElementsAre("completed done 10 0;done", "failed rejected Order rejected",
                            "failed garbage Cannot parse the response.", "failed details Description=bad",
                            "failed market Reason='insufficient permissions', Description='no data from server'"));

    std::vector<sim::SimLoggedMessage> received = server->receivedMessages();
    // The login's own token requests come first; the host's requests follow in order.
    std::erase_if(received, [](const sim::SimLoggedMessage &m) { return m.type == IFixDefs::MSGTYPE_USERREQUEST; });
    // Guards front(), which is undefined on an empty vector; the next check guards the dereference
    // of qelRequest in the same way.
    ASSERT_FALSE(received.empty());
    const sim::SimLoggedMessage &first = received.front();
    ASSERT_TRUE(first.qelRequest);
    EXPECT_EQ(first.qelRequest->commandCode, 19);
    EXPECT_EQ(first.qelRequest->requestId, "done");
}

TEST_F(RequestRoadEndToEndTest, ACommandOfTheSessionsFactoryIsAnsweredUnderItsId)
{
    // The factory chooses the request id itself, so the rule is given an empty id to match every
    // command.
    answerQel("", "0;done");
    auto factory = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    // A plain pointer into the object that the local factory reference owns, so that reference has
    // to outlive it.
    auto *commands = dynamic_cast<IZTGInternalDealerRequestFactory *>(factory.get());
    ASSERT_TRUE(commands);
    auto request = Ref<IZTGRequest>::adopt(commands->createCommandRequestByAccount(19, "ACC-1"));
    ASSERT_TRUE(request) << commands->getLastError();
    session->sendRequest(request.get());
    ASSERT_TRUE(responses->waitFor(1));
    EXPECT_THAT(responses->heard(), ElementsAre("completed " + std::string(request->getRequestID()) + " 10 0;done"));
}

TEST_F(RequestRoadEndToEndTest, ARequestTimesOutInServerTimeAndItsLateAnswerIsIgnored)
{
    session->setRequestTimeout(30000);
    // Gives the session a server time before the request is sent, as the timeout is measured from
    // it.
    ASSERT_TRUE(pushUpdateAt("01052024093000"));
    ASSERT_GT(session->getServerTime(), 0.0);
    send("slow");
    // The request must have reached the server before its clock moves on.
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("slow"); }));
    // 29 s after the send is 29000 ms, under the limit of 30000, so nothing has failed yet. The
    // next push makes it exactly 30000 ms, which already counts as elapsed.
    ASSERT_TRUE(pushUpdateAt("01052024093029"));
    EXPECT_THAT(responses->heard(), Contains(::testing::StartsWith("failed")).Times(0));
    ASSERT_TRUE(pushUpdateAt("01052024093030"));
    server->push(sim::qelResponse("slow", "0;late"));
    ASSERT_TRUE(pushUpdateAt("01052024093100"));
    // The failure stands before the 09:30:30 update that caused it: timeouts are checked before
    // the update is handed to the host. The last update shows that the late answer was handled and
    // left no line.
    EXPECT_THAT(responses->heard(),
                ElementsAre("updates HDR;01052024093000;\nOFFER;01052024093000",
                            "updates HDR;01052024093029;\nOFFER;01052024093029",
                            "failed slow Timeout (30000 ms) was elapsed (30000 ms) for request ID = 'slow'.",
                            "updates HDR;01052024093030;\nOFFER;01052024093030",
                            "updates HDR;01052024093100;\nOFFER;01052024093100"));
    EXPECT_EQ(session->getTimedRequests().size(), 0u);
}

TEST_F(RequestRoadEndToEndTest, TheSameIdSentTwiceIsCompletedTwiceAndAThirdAnswerIsDropped)
{
    answerQel("twice", "0;done");
    send("twice");
    send("twice");
    ASSERT_TRUE(responses->waitFor(2));
    // Both sends have been answered by now, so nothing waits under this id when the third answer
    // comes.
    server->push(sim::qelResponse("twice", "0;third"));
    ASSERT_TRUE(pushUpdateAt("01052024093000"));
    EXPECT_THAT(responses->heard(), ElementsAre("completed twice 10 0;done", "completed twice 10 0;done",
                                                "updates HDR;01052024093000;\nOFFER;01052024093000"));
}

TEST_F(RequestRoadEndToEndTest, ADroppedLinkReconnectsAndRequestsGoOnAfterwards)
{
    server->dropLinks(sim::SimTarget::trading());
    // Waiting for Reconnecting comes first, since the login's own Connected would satisfy the next
    // wait at once.
    ASSERT_TRUE(host->waitFor(Reconnecting));
    ASSERT_TRUE(eventually([&] { return host->events().back() == status(Connected); }));
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected), status(Reconnecting), status(Connected)));
    ASSERT_TRUE(commissionsReloaded());
    answerQel("after", "0;done");
    send("after");
    // Three lines: two answers from the reloaded commission rules and the one to "after".
    ASSERT_TRUE(responses->waitFor(3));
    EXPECT_THAT(heardOfTheTest(), ElementsAre("completed after 10 0;done"));
}

TEST_F(RequestRoadEndToEndTest, AnExpiredSessionIsLostOnceAndFailsWhatIsPending)
{
    // No rule answers this id, so the request stays pending until the session ends.
    send("pending");
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("pending"); }));
    server->endSession(sim::SimTarget::trading(), "expired", "Session expired");
    ASSERT_TRUE(reaches(Disconnected));
    ASSERT_TRUE(responses->waitFor(1));
    EXPECT_THAT(host->events(),
                ElementsAre(status(Connecting), status(Connected), status(SessionLost), status(Disconnected)));
    EXPECT_THAT(responses->heard(), ElementsAre("failed pending The session was lost before the request was answered."));
}

TEST_F(RequestRoadEndToEndTest, ARequestTimesOutOnAQuietLink)
{
    session->setRequestTimeout(2000);
    ASSERT_TRUE(pushUpdateAt("01052024093000")); // the last server time; nothing is pushed afterwards
    const auto sent = std::chrono::steady_clock::now();
    send("quiet");
    // Two lines: the pushed update and the failure.
    ASSERT_TRUE(responses->waitFor(2));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(4));
    // Only the start is compared, because the elapsed time is measured and varies from run to run.
    EXPECT_THAT(responses->heard().back(),
                ::testing::StartsWith("failed quiet Timeout (2000 ms) was elapsed ("));
    EXPECT_EQ(session->getTimedRequests().size(), 0u);
}

TEST_F(RequestRoadEndToEndTest, ARequestPendingWhenANewLoginReplacesTheSessionFailsOnce)
{
    send("pending");
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("pending"); }));
    // Set before the link drops, so that the reconnect already meets this policy.
    server->setReconnectPolicy(sim::ReconnectPolicy::CloseSessions); // no resume: a new login
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(host->waitFor(Reconnecting));
    ASSERT_TRUE(eventually([&] { return host->events().back() == status(Connected); }));
    ASSERT_TRUE(responses->waitFor(1));
    ASSERT_TRUE(commissionsReloaded());
    answerQel("after", "0;done");
    send("after");
    // Four lines: the failure of "pending", two commission answers and the completion of "after".
    ASSERT_TRUE(responses->waitFor(4));
    EXPECT_THAT(heardOfTheTest(),
                ElementsAre("failed pending The session was replaced by a new login before the request was answered.",
                            "completed after 10 0;done"));
}

TEST_F(RequestRoadEndToEndTest, ARequestSentWhileTheSessionIsNotConnectedFailsOnceWithTheReason)
{
    server->setReconnectPolicy(sim::ReconnectPolicy::RefuseConnections);
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(host->waitFor(Reconnecting));
    send("meanwhile");
    ASSERT_TRUE(responses->waitFor(1));
    // Logging out before the comparison would bring out a second failure, had the request also
    // been kept as pending.
    ASSERT_TRUE(logoutAndWait());
    EXPECT_THAT(responses->heard(),
                ElementsAre("failed meanwhile The request was not sent: the session is not connected."));
    EXPECT_FALSE(serverReceived("meanwhile"));
}

TEST_F(RequestRoadEndToEndTest, RequestsOverThePendingBoundFailAtOnceAndEachOnce)
{
    // With neither an id nor a command code set, the rule covers every request of this message
    // type.
    sim::SimRule silent; // the server takes every request and answers none (heartbeats go on)
    silent.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    silent.action = sim::SimRule::Action::Ignore;
    server->addRule(silent);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs the sends some twenty times slower; a loaded machine could then
    // miss heartbeats and re-login mid-test, which this test is not about.
    constexpr int kRequests = 40000;
#else
    constexpr int kRequests = 150000; // 600,000 hold too, in a minute under AddressSanitizer
#endif
    const int bound = transport::ConnectionManagerEx::getMaxPendingRequests();
    const long residentBefore = residentKilobytes();
    for (int i = 0; i < kRequests; ++i)
        send(("r" + std::to_string(i)).c_str());
    const long grownMb = (residentKilobytes() - residentBefore) / 1024;
    // This test sets no request timeout, so the requests still waiting are not expected among the
    // timed ones.
    EXPECT_EQ(session->getTimedRequests().size(), 0u);
    // Read without waiting: a send over the bound reports its failure before it returns.
    const std::vector<std::string> heard = responses->heard();
    // The first requests up to the bound stay pending and silent. Were the bound 100000, r0 to
    // r99999 would wait, heard[0] would name r100000 and 50000 lines would be expected. The bound
    // must stay below kRequests, or the difference turns negative before the cast.
    ASSERT_EQ(heard.size(), static_cast<size_t>(kRequests - bound));
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], "failed r" + std::to_string(i + static_cast<size_t>(bound)) +
                                " The request was not sent: too many requests are waiting for an answer.");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(grownMb, 64);
#else
    (void)grownMb; // the sanitizers' own bookkeeping grows with every allocation
#endif
}

TEST_F(RequestRoadEndToEndTest, AHostThatLogsOutInsideACompletionDoesNotDeadlock)
{
    answerQel("first", "0;done");
    // The reaction logs out from within the callback that reports the completion. It ignores
    // failure lines, so the failure that the logout itself causes does not log out again.
    responses->react([this](const std::string &line) {
        if (line.starts_with("completed"))
            session->logout();
    });
    // Sent before "first", so it is still pending when that answer triggers the logout.
    send("unanswered");
    send("first");
    // A deadlock in the callback would show here, as Disconnected would not be reached.
    ASSERT_TRUE(reaches(Disconnected));
    ASSERT_TRUE(responses->waitFor(2));
    EXPECT_THAT(responses->heard(),
                ElementsAre("completed first 10 0;done",
                            "failed unanswered The session was logged out before the request was answered."));
}

} // namespace
} // namespace ztg::test
