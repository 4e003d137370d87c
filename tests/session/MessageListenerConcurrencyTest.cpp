// The message listener under threads at once: senders registering while the transport's
// thread answers and listeners come and go, and a stop that waits for the message under
// way.
#include "protocols/requests/CommandRequest.h"
#include "protocols/ReceivedMessages.h"
#include "session/MessageListener.h"
#include "session/ResponseRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using namespace fake;
using test::ResponseRecorder;
using transport::IUserSession;

// One thread plays the transport and keeps sending each answer until its request has been
// registered, while three threads register and another changes the listener list during the
// dispatches.
TEST(MessageListenerConcurrencyTest, AnswersMeetTheirRequestsWhileSendersRegisterAndListenersComeAndGo)
{
    constexpr int kSenders = 3;
    constexpr int kPerSender = 300;
    FakeUserSession trading;
    auto listener = makeRef<CMessageListener>();
    listener->setTradeSession(&trading);
    auto host = makeRef<ResponseRecorder>();
    listener->responseListeners().add(host.get());

    std::vector<std::thread> threads;
    for (int sender = 0; sender < kSenders; ++sender)
        threads.emplace_back([&, sender] {
            for (int n = 0; n < kPerSender; ++n) {
                // The temporary reference ends with this statement, so the listener has to hold
                // its own for the request to stay pending.
                listener->registerRequest(
                    makeRef<CommandRequest>(("s" + std::to_string(sender) + "-" + std::to_string(n)).c_str(), 19).get(),
                    RequestRoute::Trading);
            }
        });
    std::atomic<bool> answering{true};
    threads.emplace_back([&] {
        while (answering) {
            // It may hear some answers before it is removed. That is not checked; the point is
            // that the list changes while answers are being dispatched.
            auto passerby = makeRef<ResponseRecorder>();
            listener->responseListeners().add(passerby.get());
            listener->responseListeners().remove(passerby.get());
        }
    });
    // The transport's thread answers each id as soon as it may have been registered.
    for (int n = 0; n < kPerSender; ++n)
        for (int sender = 0; sender < kSenders; ++sender) {
            const std::string id = "s" + std::to_string(sender) + "-" + std::to_string(n);
            FakeFieldGroup answer = qelAnswer(id.c_str(), "0");
            // An answer to an unknown id is dropped without a call, so an unchanged count means
            // the request is not there yet and the same answer is sent again. Only this thread
            // delivers messages, so a higher count belongs to this answer.
            while (true) {
                const std::size_t before = host->count();
                listener->onMessage(&trading, &answer);
                if (host->count() > before)
                    break;
                std::this_thread::yield(); // not registered yet
            }
        }
    // Must come before the joins, or the thread that adds and removes listeners would never end.
    answering = false;
    for (std::thread &thread : threads)
        thread.join();
    // 3 senders with 300 requests each make 900 calls: none is lost and none is reported twice.
    EXPECT_EQ(host->count(), static_cast<std::size_t>(kSenders * kPerSender));
    EXPECT_EQ(listener->registry().size(), 0u);
}

TEST(MessageListenerConcurrencyTest, ChartIdsKeepTheirRouteWhileTradingAnswersPassWithoutIt)
{
    // Each sender registers a chart id and then a trading one: once the trading answer is
    // taken, the chart id is registered, so its answer must be refused on the trading
    // connection and taken at once on the chart one.
    constexpr int kSenders = 3;
    constexpr int kPerSender = 200;
    FakeUserSession trading, chart;
    auto listener = makeRef<CMessageListener>();
    listener->setTradeSession(&trading);
    listener->setChartSession(&chart);
    auto host = makeRef<ResponseRecorder>();
    listener->responseListeners().add(host.get());
    // The letter keeps the two kinds apart: sender 0 registers c0-5 for the chart route and t0-5
    // for the trading one.
    const auto id = [](const char *route, int sender, int n) {
        return route + std::to_string(sender) + "-" + std::to_string(n);
    };

    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            for (int n = 0; n < kPerSender; ++n) {
                // The chart id has to be registered first: the accepted trading answer is the only
                // sign the main thread gets that the chart id is there too.
                listener->registerRequest(makeRef<CommandRequest>(id("c", sender, n).c_str(), 19).get(),
                                          RequestRoute::Chart);
                listener->registerRequest(makeRef<CommandRequest>(id("t", sender, n).c_str(), 19).get(),
                                          RequestRoute::Trading);
            }
        });
    // Tells whether the host was called for this answer. The call comes inside onMessage and no
    // other thread delivers messages, so comparing the counts is enough.
    const auto answered = [&](IUserSession &connection, const std::string &requestId) {
        FakeFieldGroup answer = qelAnswer(requestId.c_str(), "0");
        const std::size_t before = host->count();
        listener->onMessage(&connection, &answer);
        return host->count() > before;
    };
    int misrouted = 0;
    for (int n = 0; n < kPerSender; ++n)
        for (int sender = 0; sender < kSenders; ++sender) {
            while (!answered(trading, id("t", sender, n)))
                std::this_thread::yield(); // not registered yet
            // The wrong connection is tried first, since the right one would use the id up. Both
            // mistakes are counted: an answer taken on the trading connection and one refused on
            // the chart connection.
            misrouted += answered(trading, id("c", sender, n)) ? 1 : 0;
            misrouted += answered(chart, id("c", sender, n)) ? 0 : 1;
        }
    for (std::thread &thread : senders)
        thread.join();
    EXPECT_EQ(misrouted, 0);
    // Two ids for each of the 3 * 200 rounds make 1200 calls, so no refused answer reached the
    // host.
    EXPECT_EQ(host->count(), static_cast<std::size_t>(2 * kSenders * kPerSender));
    EXPECT_EQ(listener->registry().size(), 0u);
}

TEST(MessageListenerConcurrencyTest, StopReturnsOnlyAfterTheMessageUnderWayAndNothingFollows)
{
    FakeUserSession trading;
    auto listener = makeRef<CMessageListener>();
    listener->setTradeSession(&trading);
    auto host = makeRef<ResponseRecorder>();
    std::atomic<bool> inside{false};
    std::atomic<bool> stopped{false};
    // Starts as true so that the test fails if the callback never gets as far as storing what it
    // saw.
    std::atomic<bool> stopReturnedWhileInside{true};
    host->react([&](const std::string &) {
        inside = true;
        // stop() marks the listener stopped first, then waits for this handling to end.
        while (!listener->isStopped())
            std::this_thread::yield();
        // stopped is set only once stop() has returned, so reading true here would mean that
        // stop() did not wait for this callback.
        stopReturnedWhileInside = stopped.load();
    });
    listener->responseListeners().add(host.get());
    std::thread transport([&] {
        FakeFieldGroup update = qelUpdate("OFFER;1");
        listener->onMessage(&trading, &update);
        // The first onMessage returns only after the listener was marked stopped, so this second
        // update must be dropped, which leaves the count at 1.
        listener->onMessage(&trading, &update);
    });
    // The stop may start only when the callback is running; if it came earlier, the first update
    // would be dropped and inside would stay false for good.
    while (!inside)
        std::this_thread::yield();
    std::thread logout([&] {
        listener->stop();
        stopped = true;
    });
    logout.join();
    transport.join();
    EXPECT_FALSE(stopReturnedWhileInside) << "stop waits for the message under way";
    EXPECT_EQ(host->count(), 1u);
}

} // namespace
} // namespace ztg
