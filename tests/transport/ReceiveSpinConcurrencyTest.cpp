// The connection's I/O thread polling, awake, for a window after traffic: handlers,
// timers and answers from other threads still run in order while it spins, and a stop or
// the end of its work ends the thread at once, however long the window (run under TSan).
#include "TransportTestSupport.h"

#include "SimEchoRule.h"
#include "transport/TrafficSpin.h"

#include <atomic>
#include <thread>

namespace ztg::transport::testing {
namespace {

// A window far longer than any test: a run that waited for the window's end would hang.
constexpr auto kEndless = std::chrono::hours(1);

enum class Ending { WorkEnds, Stop };

TEST(TrafficSpinConcurrency, HandlersFromAnotherThreadRunInOrderAndRunEndsAtOnceWhileTheWindowIsOpen)
{
    for (const Ending ending : {Ending::WorkEnds, Ending::Stop}) {
        asio::io_context io{1};
        auto work = std::make_optional(asio::make_work_guard(io));
        TrafficSpin spin(kEndless);
        spin.noteTraffic();
        std::atomic<int> ran{0};
        bool inOrder = true; // written by the io thread alone
        bool timerFired = false;
        asio::steady_timer timer(io, std::chrono::milliseconds(1));
        timer.async_wait([&](const asio::error_code &ec) { timerFired = !ec; });
        std::thread runner([&] { spin.run(io); });
        constexpr int kHandlers = 1000;
        for (int i = 0; i < kHandlers; ++i)
            asio::post(io, [&, i] {
                inOrder = inOrder && ran.load() == i;
                ++ran;
                spin.noteTraffic();
            });
        asio::post(io, [&] {
            if (ending == Ending::Stop)
                io.stop();
            else
                work.reset(); // the timer still holds work until it fires
        });
        runner.join();
        EXPECT_EQ(ran.load(), kHandlers);
        EXPECT_TRUE(inOrder);
        EXPECT_TRUE(timerFired || ending == Ending::Stop); // a stop may come before it
    }
}

// Windows: off; so short that each answer comes after it (the sleeping path); the
// default; and one that never closes while the test runs.
class ReceiveSpinConcurrency : public SimulatedServerTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SimulatedServerTest::SetUp();
        ConnectionManagerEx::setReceiveSpin(GetParam());
    }
    void TearDown() override
    {
        SimulatedServerTest::TearDown(); // every connection thread has ended
        ConnectionManagerEx::setReceiveSpin(ConnectionSettings::kDefaultReceiveSpinMicros);
    }
};

FieldGroup numbered(int thread, int index)
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    message.setInt("thread", thread);
    message.setInt("index", index);
    return message;
}

// A host thread in ping-pong with the server, another sending without waiting, and the
// listener answering some answers from its callback: every echo arrives in its sender's
// order. Then the connection closes while senders still race it.
TEST_P(ReceiveSpinConcurrency, EchoesArriveInEachSendersOrderAndACloseDuringTrafficEndsTheThread)
{
    IUserSession *session = logIn();
    server->addRule(sim::echoRule());
    constexpr int kPingPongs = 40;
    constexpr int kBurst = 200;
    constexpr int kFromCallback = 2; // the "thread" of the listener's own sends
    std::atomic<int> callbackSends{0};
    auto echoes = makeRef<MessageRecorder>();
    echoes->onEach = [&](IUserSession *connection, IFieldGroup *answer) {
        if (answer->getInt("thread") == 1 && answer->getInt("index") % 10 == 0) {
            FieldGroup next = numbered(kFromCallback, callbackSends++);
            connection->sendMessage(&next);
        }
    };
    session->subscribeMessageListener(echoes.get());
    std::thread burst([&] {
        for (int i = 0; i < kBurst; ++i) {
            FieldGroup message = numbered(1, i);
            session->sendMessage(&message);
        }
    });
    for (int i = 0; i < kPingPongs; ++i) {
        const size_t before = echoes->count();
        FieldGroup message = numbered(0, i);
        ASSERT_TRUE(session->sendMessage(&message));
        ASSERT_TRUE(echoes->waitForCount(before + 1));
    }
    burst.join();
    constexpr int kEchoed = kPingPongs + kBurst + kBurst / 10;
    ASSERT_TRUE(echoes->waitForCount(kEchoed, 30s));
    std::vector<int> next(kFromCallback + 1, 0);
    for (size_t i = 0; i < echoes->count(); ++i) {
        const std::unique_ptr<IFieldGroup> answer = echoes->message(i);
        const auto t = static_cast<size_t>(answer->getInt("thread"));
        EXPECT_EQ(answer->getInt("index"), next[t]++) << "thread " << t;
    }

    std::atomic<bool> stop{false};
    std::thread racer([&] {
        for (int i = 0; !stop; ++i) {
            FieldGroup message = numbered(1, kBurst + i);
            session->sendMessage(&message);
        }
    });
    ASSERT_TRUE(echoes->waitForCount(kEchoed + 20, 30s));
    session->close();
    stop = true;
    racer.join();
    session->unsubscribeMessageListener(echoes.get());
}

INSTANTIATE_TEST_SUITE_P(Windows, ReceiveSpinConcurrency, ::testing::Values(0, 1, 200, 1000000),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "spin" + std::to_string(info.param) + "us";
                         });

} // namespace
} // namespace ztg::transport::testing
