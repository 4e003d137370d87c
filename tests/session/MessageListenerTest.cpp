// The message listener: what each received message becomes for the response listeners,
// from which connection an answer is accepted, and time-outs in server time.
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "protocols/ReceivedMessages.h"
#include "session/MessageListener.h"
#include "session/ResponseRecorder.h"
#include "tables/IEndListenCallback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace ztg {
namespace {

using namespace fake;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::ResponseRecorder;
using transport::IFixDefs;
using transport::IUserSession;

/// A pushed update whose header carries the server time 2024-01-05 09:30:00 plus
/// seconds (under half an hour).
FakeFieldGroup updateAt(int seconds)
{
    char text[64];
    // The hour is fixed and the minutes start at 30: 40 seconds give 093040 and 120 give 093200,
    // while 1800 would give an impossible minute 60.
    std::snprintf(text, sizeof text, "H;0105202409%02d%02d;\nOFFER;1", 30 + seconds / 60, seconds % 60);
    return qelUpdate(text);
}

class MessageListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        listener->setTradeSession(&trading);
        listener->setPriceSession(&price);
        listener->setChartSession(&chart);
        listener->responseListeners().add(host.get());
    }

    // The message is passed by value, so each call works on its own copy. Handling ends before
    // onMessage returns, so a test can check the host right afterwards.
    void receive(IUserSession &connection, FakeFieldGroup message) { listener->onMessage(&connection, &message); }

    void startClock()
    {
        // The map is handed over by address, so requests that a test inserts later are seen by the
        // walk over the timed requests. Tests that skip startClock run without server time.
        listener->setServerClock(std::make_shared<ServerTimeProvider>(readers.get()), &timed);
        receive(trading, updateAt(0));
        // The update that sets the clock to 09:30:00 is itself reported to the host; clearing it
        // lets a test list only its own calls.
        host->clear();
    }

    /// A command sent now with a time-out, as the session stamps and keeps it.
    Ref<CommandRequest> sendTimed(const char *id, uint64_t timeoutMs, double sentAt)
    {
        auto request = makeRef<CommandRequest>(id, 19);
        request->timeout().stamp(timeoutMs, sentAt);
        // The timed map and the registry are filled separately: the map lets an update find the
        // request when its time has passed, the registry lets an answer find it.
        timed.insert(request.get());
        listener->registerRequest(request.get(), RequestRoute::Trading);
        return request;
    }
    // Server time in days with the time of day as the fraction: 45296 is 2024-01-05 counted from
    // 1899-12-30, and 09:30:00 adds 34200 / 86400, about 0.3958. It has to name the same moment as
    // updateAt(seconds), or the elapsed times in the expected texts would be off.
    double serverTimeAt(int seconds) { return 45296.0 + (9 * 3600 + 30 * 60 + seconds) / 86400.0; }

    // stranger is never given to the listener, so it serves as a connection the session does not
    // know.
    FakeUserSession trading, price, chart, stranger;
    Ref<CMessageListener> listener = makeRef<CMessageListener>();
    Ref<ResponseRecorder> host = makeRef<ResponseRecorder>();
    Ref<QelResponseReaderFactory> readers = makeRef<QelResponseReaderFactory>("");
    TimedRequestMap timed;
};

TEST_F(MessageListenerTest, AnswersRejectsAndUpdatesReachTheResponseListeners)
{
    // One request for each outcome: code 0 completes, another code fails with its text less the
    // closing semicolon, a reject fails with its description, and a text without a code fails as
    // unreadable.
    for (const char *id : {"R1", "R2", "R3", "R4"})
        listener->registerRequest(makeRef<CommandRequest>(id, 19).get(), RequestRoute::Trading);
    receive(trading, qelAnswer("R1", "0;done"));
    receive(trading, qelAnswer("R2", "12;Order rejected;"));
    receive(trading, qelReject("R3", nullptr, "bad"));
    receive(trading, qelAnswer("R4", "garbage"));
    receive(trading, qelUpdate("OFFER;1"));
    receive(price, qelUpdate("OFFER;2"));
    EXPECT_THAT(host->heard(), ElementsAre("completed R1 10 0;done", "failed R2 Order rejected", "failed R3 Description=bad",
                                           "failed R4 Cannot parse the response.", "updates OFFER;1", "updates OFFER;2"));
    // Failed requests leave the registry just as completed ones do.
    EXPECT_EQ(listener->registry().size(), 0u);
}

TEST_F(MessageListenerTest, AListenerMayDropItselfInsideItsOwnCallback)
{
    Ref<ResponseRecorder> leaving = makeRef<ResponseRecorder>();
    listener->responseListeners().add(leaving.get());
    // A plain pointer, because a Ref captured in the recorder's own reaction would keep the
    // recorder alive for ever.
    ResponseRecorder *self = leaving.get();
    leaving->react([this, self](const std::string &) { listener->responseListeners().remove(self); });
    leaving.reset(); // the list's reference is the last one
    // The reaction removes the last reference while the recorder's callback is still running, so
    // the dispatch must hold one of its own until the call returns.
    receive(trading, qelUpdate("OFFER;1"));
    receive(trading, qelUpdate("OFFER;2"));
    EXPECT_THAT(host->heard(), ElementsAre("updates OFFER;1", "updates OFFER;2"));
}

TEST_F(MessageListenerTest, MessagesItDoesNotHandleCallNoListener)
{
    listener->registerRequest(makeRef<CommandRequest>("R1", 19).get(), RequestRoute::Trading);
    receive(trading, receivedMessage("unknown"));
    receive(trading, receivedMessage(IFixDefs::MSGTYPE_ZELQRESPONSEBATCH));
    receive(chart, qelUpdate("OFFER;1"));             // the chart connection pushes no tables
    receive(stranger, qelUpdate("OFFER;1"));
    receive(trading, qelAnswer("R9", "0"));           // nobody waits for it
    receive(trading, qelAnswer("", "0"));
    receive(trading, receivedMessage(IFixDefs::MSGTYPE_ZELQRTMPMARKETDATASNAPSHOT)); // no object of its own
    EXPECT_THAT(host->heard(), IsEmpty());
    // R1 is still waiting: a message that is dropped must not use up a request it does not answer.
    EXPECT_EQ(listener->registry().size(), 1u);
}

TEST_F(MessageListenerTest, AnAnswerWithoutAReadableObjectFailsWithAnEmptyText)
{
    listener->registerRequest(makeRef<CommandRequest>("R1", 19).get(), RequestRoute::Trading);
    // The answer names its request but carries no result. The request must still end, with an
    // empty reason, or it would stay pending; hence the blank at the end of the expected text.
    FakeFieldGroup noResult = receivedMessage(IFixDefs::MSGTYPE_ZELQRESPONSE);
    noResult.setString(IFixDefs::FLDTAG_TESTREQID, "R1");
    receive(trading, noResult);
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 "));
}

TEST_F(MessageListenerTest, AnAnswerIsAcceptedOnlyFromTheConnectionItsRequestWentOutOn)
{
    listener->registerRequest(makeRef<CommandRequest>("chart", 19).get(), RequestRoute::Chart);
    listener->registerRequest(makeRef<CommandRequest>("price", 24).get(), RequestRoute::Price);
    listener->registerRequest(makeRef<CommandRequest>("trade", 19).get(), RequestRoute::Trading);
    // The wrong connections come first, because a right answer would remove the request and later
    // refusals would then prove nothing.
    for (IUserSession *wrong : {static_cast<IUserSession *>(&trading), static_cast<IUserSession *>(&price)})
        receive(*wrong, qelAnswer("chart", "0"));
    receive(trading, qelAnswer("price", "0"));
    receive(price, qelAnswer("trade", "0"));
    EXPECT_THAT(host->heard(), IsEmpty());
    EXPECT_EQ(listener->registry().size(), 3u) << "answers on the wrong connection leave their request pending";

    receive(chart, qelAnswer("chart", "0"));
    receive(price, qelAnswer("price", "0"));
    receive(trading, qelAnswer("trade", "0"));
    EXPECT_THAT(host->heard(), ElementsAre("completed chart 10 0", "completed price 10 0", "completed trade 10 0"));
    // An id without a chart or price route counts as a trading one, so a true result for the
    // trading connection shows that the chart route is gone.
    EXPECT_TRUE(listener->isRequestFromSession("chart", &trading)) << "the chart route was used up by its answer";
}

TEST_F(MessageListenerTest, AChartIdSentTwiceTakesOneChartAnswer)
{
    // The chart route is kept as a set of ids: the first answer uses it up.
    listener->registerRequest(makeRef<CommandRequest>("C", 19).get(), RequestRoute::Chart);
    listener->registerRequest(makeRef<CommandRequest>("C", 19).get(), RequestRoute::Chart);
    // The first answer takes the route and one of the two registered requests. The other two
    // answers find no chart route for C and are refused on this connection, so one request stays
    // in the registry.
    for (int answer = 0; answer < 3; ++answer)
        receive(chart, qelAnswer("C", "0"));
    EXPECT_THAT(host->heard(), ElementsAre("completed C 10 0"));
    EXPECT_EQ(listener->registry().size(), 1u);
}

TEST_F(MessageListenerTest, ATradingAnswerIsRefusedForAnIdWhileItsChartOrPriceRouteIsPending)
{
    // The routes are counted: one id used up, dropped or registered twice must leave the
    // others routed, and only with none left does a trading answer skip the route check.
    listener->registerRequest(makeRef<CommandRequest>("C1", 19).get(), RequestRoute::Chart);
    listener->registerRequest(makeRef<CommandRequest>("C1", 19).get(), RequestRoute::Chart);
    listener->registerRequest(makeRef<CommandRequest>("C2", 19).get(), RequestRoute::Chart);
    // Kept in a variable because the same request is unregistered twice below.
    auto dropped = makeRef<CommandRequest>("P1", 24);
    listener->registerRequest(dropped.get(), RequestRoute::Price);
    listener->registerRequest(makeRef<CommandRequest>("P2", 24).get(), RequestRoute::Price);
    // Four ids have a route: C1, C2, P1 and P2. C1 was registered twice but holds one route, so
    // this answer must bring the count to three, not leave a surplus.
    receive(chart, qelAnswer("C1", "0"));
    listener->unregisterRequest(dropped.get(), RequestRoute::Price);
    // The second removal finds no route for P1 and must not lower the count again. With C2 and P2
    // left the count is 2; at 1, the answer to P2 would bring it to 0 and the next trading answer
    // for C2 would skip the check.
    listener->unregisterRequest(dropped.get(), RequestRoute::Price);
    receive(trading, qelAnswer("C2", "0"));
    receive(trading, qelAnswer("P2", "0"));
    receive(price, qelAnswer("P2", "0"));
    // C2 is now the last id with a route, and that alone must still be enough to refuse it here.
    receive(trading, qelAnswer("C2", "0"));
    EXPECT_THAT(host->heard(), ElementsAre("completed C1 10 0", "completed P2 10 0"));

    receive(chart, qelAnswer("C2", "0"));
    EXPECT_TRUE(listener->isRequestFromSession("C2", &trading)) << "no route is left";
    // The second C1 request is still pending and ends here. The count of routes must stay right
    // through this, or C3 below would pass on the trading connection.
    listener->failPendingRequests("gone");
    listener->registerRequest(makeRef<CommandRequest>("C3", 19).get(), RequestRoute::Chart);
    EXPECT_FALSE(listener->isRequestFromSession("C3", &trading)) << "a route made after the end of a session counts";
    EXPECT_TRUE(listener->isRequestFromSession("C3", &chart));
}

TEST_F(MessageListenerTest, AnUpdateFailsTheRequestsWhoseTimeOutHasPassedInServerTime)
{
    startClock();
    sendTimed("R1", 30000, serverTimeAt(0));
    receive(trading, updateAt(29));
    EXPECT_THAT(host->heard(), ElementsAre("updates H;01052024093029;\nOFFER;1"));
    // A time-out has passed as soon as the elapsed time equals it, 30000 ms here; at 29 seconds it
    // had not. The failure is reported before the update that brought the new time.
    receive(trading, updateAt(30));
    EXPECT_THAT(host->heard(),
                ElementsAre("updates H;01052024093029;\nOFFER;1",
                            "failed R1 Timeout (30000 ms) was elapsed (30000 ms) for request ID = 'R1'.",
                            "updates H;01052024093030;\nOFFER;1"));
    receive(trading, qelAnswer("R1", "0;late"));
    receive(trading, updateAt(45));
    // The four calls are the three updates at 29, 30 and 45 seconds and the single failure.
    EXPECT_EQ(host->count(), 4u) << "the late answer is dropped and the request is failed only once";
    EXPECT_EQ(timed.size(), 0u);
    EXPECT_EQ(listener->registry().size(), 0u);
}

TEST_F(MessageListenerTest, AnUpdateWithoutAResponseStillRunsTheWalkAtTheKnownTime)
{
    startClock();
    receive(trading, updateAt(40)); // server time now 40 s on
    host->clear();
    // Already 40 seconds old against a limit of 10, but nothing is failed until the next message
    // makes the listener look.
    sendTimed("R1", 10000, serverTimeAt(0));
    // It carries no response, so no update is reported and the time stays at 40 seconds, yet the
    // timed requests are still checked: 40000 ms are over the limit of 10000.
    receive(trading, receivedMessage(IFixDefs::MSGTYPE_ZELQXMLMESSAGE));
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 Timeout (10000 ms) was elapsed (40000 ms) for request ID = 'R1'."));
}

TEST_F(MessageListenerTest, AnAnswerAfterTheTimeOutFailsWithTheTimeOutText)
{
    startClock();
    receive(trading, updateAt(31));
    host->clear();
    auto request = makeRef<CommandRequest>("R1", 19);
    // Since it is not in the timed map, no update can fail this request. The check made when its
    // answer arrives has to do it: 31000 ms have passed, so a good answer still becomes a failure.
    request->timeout().stamp(30000, serverTimeAt(0)); // stamped, but not walked
    listener->registerRequest(request.get(), RequestRoute::Trading);
    receive(trading, qelAnswer("R1", "0;done"));
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 Timeout (30000 ms) was elapsed (31000 ms) for request ID = 'R1'."));
}

TEST_F(MessageListenerTest, RequestsAnsweredRejectedOrSentWithoutServerTimeNeverTimeOut)
{
    startClock();
    sendTimed("answered", 1000, serverTimeAt(0));
    sendTimed("rejected", 1000, serverTimeAt(0));
    // A send time of 0 means that no server time was known, so there is no start to measure from
    // and the request must not be failed, however late it gets.
    sendTimed("early", 1000, 0.0);
    receive(trading, qelAnswer("answered", "0"));
    receive(trading, qelReject("rejected", "no"));
    // An answer or a reject takes its request out of the timed map at once; only the one without a
    // send time remains.
    EXPECT_EQ(timed.size(), 1u);
    host->clear();
    receive(trading, updateAt(120));
    EXPECT_THAT(host->heard(), ElementsAre("updates H;01052024093200;\nOFFER;1"));
}

TEST_F(MessageListenerTest, ABatchTimesOutOnlyWhileAPartOfItIsPending)
{
    startClock();
    auto answered = makeRef<CommandRequest>("B1", 34);
    auto partly = makeRef<CommandRequest>("B2", 34);
    // detach() gives up the reference and the batch takes it over, so the child lives as long as
    // its batch holds it.
    for (const char *child : {"A", "B"})
        answered->addChild(makeRef<CommandRequest>(child, 34).detach());
    for (const char *child : {"C", "D"})
        partly->addChild(makeRef<CommandRequest>(child, 34).detach());
    for (CommandRequest *batch : {answered.get(), partly.get()}) {
        batch->timeout().stamp(5000, serverTimeAt(0));
        timed.insert(batch);
        // Registering the batch makes its children known by their own ids; the answers below name
        // A, B and C, not the batch.
        listener->registerRequest(batch, RequestRoute::Trading);
    }
    for (const char *id : {"A", "B", "C"})
        receive(trading, qelAnswer(id, "0"));
    host->clear();
    // At 6 seconds both limits of 5 have passed. B1 has no child left and stays quiet, while B2
    // still waits for D and is failed once, under the batch's own id.
    receive(trading, updateAt(6));
    EXPECT_THAT(host->heard(), ElementsAre("failed B2 Timeout (5000 ms) was elapsed (6000 ms) for request ID = 'B2'.",
                                           "updates H;01052024093006;\nOFFER;1"));
    receive(trading, qelAnswer("D", "0"));
    EXPECT_EQ(host->count(), 2u) << "the timed-out batch's last child left with the time-out";
}

TEST_F(MessageListenerTest, ATimedRequestNeverRegisteredStillEndsInOneTimeOut)
{
    // A request with an empty id is not registered (no answer can name it).
    startClock();
    auto request = makeRef<CommandRequest>("", 19);
    request->timeout().stamp(5000, serverTimeAt(0));
    // Only the timed map knows this request, so the walk has to report it and take it out of the
    // map without help from the registry; otherwise the update at 20 seconds would report it
    // again.
    timed.insert(request.get());
    receive(trading, updateAt(5));
    receive(trading, updateAt(20));
    // The two blanks after the first word enclose the empty id.
    EXPECT_THAT(host->heard(), ElementsAre("failed  Timeout (5000 ms) was elapsed (5000 ms) for request ID = ''.",
                                           "updates H;01052024093005;\nOFFER;1", "updates H;01052024093020;\nOFFER;1"));
    EXPECT_EQ(timed.size(), 0u);
}

TEST_F(MessageListenerTest, ARequestFailedAtSendingIsNotReportedAgainAtItsTimeOut)
{
    startClock();
    auto request = sendTimed("R1", 5000, serverTimeAt(0));
    // The request was put in the timed map when it was sent, so these two calls must end its
    // time-out as well as its registration. Otherwise the update at 10 seconds would report a
    // second failure.
    listener->unregisterRequest(request.get(), RequestRoute::Trading);
    listener->notifyRequestFailed(request.get(), "not sent");
    receive(trading, updateAt(10));
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 not sent", "updates H;01052024093010;\nOFFER;1"));
}

TEST_F(MessageListenerTest, ABatchWithOneChildPendingEndsInOneTimeOutAndItsChildsLateAnswerIsQuiet)
{
    startClock();
    auto batch = makeRef<CommandRequest>("B", 34);
    for (const char *child : {"A1", "A2", "A3"})
        batch->addChild(makeRef<CommandRequest>(child, 34).detach());
    batch->timeout().stamp(5000, serverTimeAt(0));
    timed.insert(batch.get());
    listener->registerRequest(batch.get(), RequestRoute::Trading);
    receive(trading, qelAnswer("A1", "0"));
    receive(trading, qelAnswer("A2", "0"));
    // A3 alone is pending when the 5 seconds are reached, yet the failure names B, the id that was
    // stamped, and takes A3 out of the registry with it.
    receive(trading, updateAt(5));
    receive(trading, qelAnswer("A3", "0"));
    // Shows that B, once failed, is not reported again by a later update.
    receive(trading, updateAt(30));
    EXPECT_THAT(host->heard(), ElementsAre("completed A1 8 0", "completed A2 8 0",
                                           "failed B Timeout (5000 ms) was elapsed (5000 ms) for request ID = 'B'.",
                                           "updates H;01052024093005;\nOFFER;1", "updates H;01052024093030;\nOFFER;1"));
    EXPECT_EQ(listener->registry().size(), 0u);
}

TEST_F(MessageListenerTest, AnExpiredNestedLoadFailsItsUnansweredRequestsByTheirIdsAndNotTheOtherLoadPendingAtOnce)
{
    startClock();
    // Two nested loads, as orders and trades loaded account by account: container, batches, requests.
    auto nestedLoad = [&](std::initializer_list<const char *> ids, uint64_t timeoutMs) {
        // Unlike a plain batch, which fails under its own id, a nested load fails each unanswered
        // request under that request's id.
        Ref<NestedBatchRequest> load = makeRef<NestedBatchRequest>();
        // The batches of both loads have the same empty id, so neither a report nor a removal may
        // go by it.
        auto batch = makeRef<CommandRequest>("", 0);
        for (const char *id : ids)
            batch->addChild(makeRef<CommandRequest>(id, 46).detach());
        load->addChild(batch.detach());
        load->timeout().stamp(timeoutMs, serverTimeAt(0));
        timed.insert(load.get());
        listener->registerRequest(load.get(), RequestRoute::Trading);
        return load;
    };
    const auto orders = nestedLoad({"O1", "O2", "O3"}, 5000);
    const auto trades = nestedLoad({"T1", "T2"}, 60000);
    receive(trading, qelAnswer("O1", "0"));
    receive(trading, qelAnswer("T1", "0"));
    host->clear();
    // At 6 seconds the orders' limit of 5 has passed and the trades' limit of 60 has not. O1 was
    // answered, so O2 and O3 are left to fail.
    receive(trading, updateAt(6));
    EXPECT_THAT(host->heard(), ElementsAre("failed O2 Timeout (5000 ms) was elapsed (6000 ms) for request ID = 'O2'.",
                                           "failed O3 Timeout (5000 ms) was elapsed (6000 ms) for request ID = 'O3'.",
                                           "updates H;01052024093006;\nOFFER;1"))
        << "no failure names the id the two loads share";
    host->clear();
    // If the expired load had been removed by an id that both share, T2 would be gone too and this
    // answer would be dropped.
    receive(trading, qelAnswer("T2", "0"));
    EXPECT_THAT(host->heard(), ElementsAre("completed T2 4 0")) << "the other load goes on";
}

TEST_F(MessageListenerTest, NothingIsDispatchedOrTakenAfterStop)
{
    listener->registerRequest(makeRef<CommandRequest>("R1", 19).get(), RequestRoute::Trading);
    listener->stop();
    receive(trading, qelAnswer("R1", "0"));
    receive(trading, qelUpdate("OFFER;1"));
    EXPECT_THAT(host->heard(), IsEmpty());
    EXPECT_EQ(listener->registry().size(), 1u);
    // Messages received while stopped are dropped, not kept for later: resuming brings no call by
    // itself, and R1 is completed by the answer sent again below.
    listener->resume();
    receive(trading, qelAnswer("R1", "0"));
    EXPECT_EQ(host->count(), 1u);
}

TEST_F(MessageListenerTest, AListenerThatUnsubscribesItselfStillLetsTheOthersHearTheCurrentMessage)
{
    auto second = makeRef<ResponseRecorder>();
    listener->responseListeners().add(second.get());
    // The host leaves the list while it is being walked; the listener added after it must not be
    // skipped for that message.
    host->react([&](const std::string &) { listener->responseListeners().remove(host.get()); });
    for (const char *id : {"R1", "R2"})
        listener->registerRequest(makeRef<CommandRequest>(id, 19).get(), RequestRoute::Trading);
    receive(trading, qelAnswer("R1", "0"));
    receive(trading, qelAnswer("R2", "0"));
    EXPECT_THAT(host->heard(), ElementsAre("completed R1 10 0"));
    EXPECT_THAT(second->heard(), ElementsAre("completed R1 10 0", "completed R2 10 0"));
}

TEST_F(MessageListenerTest, AListenerThatStopsTheListenerEndsTheCallsOfTheMessage)
{
    auto second = makeRef<ResponseRecorder>();
    listener->responseListeners().add(second.get());
    // stop() waits for the message under way, but here it is called from within that message's
    // handling. It must not wait for itself, or the thread would hang.
    host->react([&](const std::string &) { listener->stop(); }); // a logout from inside the call
    listener->registerRequest(makeRef<CommandRequest>("R1", 19).get(), RequestRoute::Trading);
    receive(trading, qelAnswer("R1", "0"));
    EXPECT_EQ(host->count(), 1u);
    // The stop takes effect between two listeners: the second one is no longer called, even for
    // the message already being dispatched.
    EXPECT_THAT(second->heard(), IsEmpty());
}

TEST_F(MessageListenerTest, AnExceptionOfAListenerDoesNotReachTheTransport)
{
    host->react([](const std::string &) { throw std::runtime_error("host fault"); });
    listener->registerRequest(makeRef<CommandRequest>("R1", 19).get(), RequestRoute::Trading);
    EXPECT_NO_THROW(receive(trading, qelAnswer("R1", "0")));
    EXPECT_NO_THROW(receive(trading, qelUpdate("OFFER;1")));
    // Both calls were made, so the first exception neither reached the caller nor kept the
    // listener from handling the next message.
    EXPECT_EQ(host->count(), 2u);
}

TEST_F(MessageListenerTest, RequestsPendingAtTheEndOfTheSessionAreFailedOnceWithTheReason)
{
    auto batch = makeRef<CommandRequest>("B", 34);
    for (const char *child : {"A1", "A2"})
        batch->addChild(makeRef<CommandRequest>(child, 34).detach());
    listener->registerRequest(batch.get(), RequestRoute::Trading);
    listener->registerRequest(makeRef<CommandRequest>("C1", 19).get(), RequestRoute::Chart);
    // Stopping keeps further answers out, but failPendingRequests still has to reach the host
    // afterwards.
    listener->stop();
    listener->failPendingRequests("The session was lost before the request was answered.");
    // The first call emptied the registry, so this one finds nothing and its reason is never
    // heard. The batch's children were failed under their own ids, without a failure for B itself.
    listener->failPendingRequests("twice");
    EXPECT_THAT(host->heard(), ElementsAre("failed A1 The session was lost before the request was answered.",
                                           "failed A2 The session was lost before the request was answered.",
                                           "failed C1 The session was lost before the request was answered."));
    EXPECT_TRUE(listener->isRequestFromSession("C1", &trading)) << "the chart route went with its request";
}

// A response listener that also takes the end-of-listening call. Its other callbacks do nothing,
// so ended shows the calls to endListen alone.
class WaitingListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>, public IEndListenCallback
{
public:
    void onRequestCompleted(const char *, IZTGResponse *) override {}
    void onRequestFailed(const char *, const char *) override {}
    void onTablesUpdates(IZTGResponse *) override {}
    void endListen() override { ++ended; }
    int ended = 0;
};

TEST_F(MessageListenerTest, TheEndOfListeningReachesTheListenersThatWaitForIt)
{
    auto waiting = makeRef<WaitingListener>();
    listener->responseListeners().add(waiting.get());
    // The host is in the same list and hears nothing: the end is no response and must not be
    // reported as one.
    listener->notifyEndListen(&trading);
    EXPECT_EQ(waiting->ended, 1);
    EXPECT_THAT(host->heard(), IsEmpty());
}

} // namespace
} // namespace ztg
