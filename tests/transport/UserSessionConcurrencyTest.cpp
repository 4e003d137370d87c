// Listeners and connections used from several threads at once (run under TSan).
#include "TransportTestSupport.h"

#include "SimEchoRule.h"
#include "SimMessages.h"

#include <algorithm>
#include <atomic>

namespace ztg::transport::testing {
namespace {

using ConcurrencyTest = SimulatedServerTest;

/// Pushes count messages to the trading connections from the server's thread.
void pushMany(sim::SimServer &server, int count)
{
    for (int i = 0; i < count; ++i)
        server.push(sim::qelMessage(std::to_string(i)));
}

/// A message of the "thread"/"index" pair, with a text of padding bytes.
void sendNumbered(IUserSession &session, int thread, int index, size_t padding = 0)
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    message.setInt("thread", thread);
    message.setInt("index", index);
    if (padding > 0)
        message.setString(IFixDefs::FLDTAG_TEXT, std::string(padding, 'p').c_str());
    session.sendMessage(&message);
}

size_t noPadding(int) { return 0; }

/// Threads that each send count numbered messages, padded as paddingOf says; join them.
std::vector<std::thread> startSenders(IUserSession &session, int threads, int count, size_t (*paddingOf)(int),
                                      std::atomic<int> *sent = nullptr)
{
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&session, t, count, paddingOf, sent] {
            for (int i = 0; i < count; ++i) {
                sendNumbered(session, t, i, paddingOf(i));
                if (sent)
                    ++*sent;
            }
        });
    return senders;
}

void joinAll(std::vector<std::thread> &threads)
{
    for (std::thread &thread : threads)
        thread.join();
}

class CountingListener final : public TThreadSafeAddRefImpl<IUserMessageListener>
{
public:
    std::function<void(IUserSession *)> inside;
    std::atomic<int> calls{0};
    std::atomic<bool> callsMustHaveStopped{false};
    std::atomic<int> lateCalls{0};

    void onMessage(IUserSession *session, IFieldGroup *) override
    {
        if (callsMustHaveStopped)
            ++lateCalls;
        ++calls;
        if (inside)
            inside(session);
    }
};

TEST_F(ConcurrencyTest, ListenerThatUnsubscribesInsideItsCallbackIsCalledOnce)
{
    IUserSession *session = logIn();
    auto once = makeRef<CountingListener>();
    auto all = makeRef<MessageRecorder>();
    once->inside = [&](IUserSession *s) { s->unsubscribeMessageListener(once.get()); };
    session->subscribeMessageListener(once.get());
    session->subscribeMessageListener(all.get());
    pushMany(*server, 50);
    ASSERT_TRUE(all->waitForCount(50));
    EXPECT_EQ(once->calls, 1);
}

TEST_F(ConcurrencyTest, NoCallBeginsAfterUnsubscribeHasReturned)
{
    IUserSession *session = logIn();
    constexpr int kPushed = 300;
    auto listener = makeRef<CountingListener>();
    auto last = makeRef<MessageRecorder>(); // called after listener for each message
    session->subscribeMessageListener(listener.get());
    session->subscribeMessageListener(last.get());
    std::thread pusher([&] { pushMany(*server, kPushed); });
    while (listener->calls < 10)
        std::this_thread::yield();
    session->unsubscribeMessageListener(listener.get());
    // The message under way may still reach listener; once it has reached the last
    // listener too, every later message began after the unsubscribe.
    const size_t delivered = last->count();
    ASSERT_TRUE(last->waitForCount(std::min<size_t>(delivered + 1, kPushed)));
    listener->callsMustHaveStopped = true;
    pusher.join();
    ASSERT_TRUE(last->waitForCount(kPushed));
    EXPECT_EQ(listener->lateCalls, 0);
}

TEST_F(ConcurrencyTest, CloseWhileReceivingFromAnotherThreadAndFromInsideACallback)
{
    IUserSession *byOther = logIn();
    IUserSession *byItself = logIn();
    IUserSession *witness = logIn();
    auto quiet = makeRef<CountingListener>();
    auto everything = makeRef<MessageRecorder>();
    witness->subscribeMessageListener(everything.get());
    auto closer = makeRef<CountingListener>();
    closer->inside = [](IUserSession *s) { s->close(); };
    byOther->subscribeMessageListener(quiet.get());
    byItself->subscribeMessageListener(closer.get());
    std::thread pusher([&] { pushMany(*server, 200); });
    while (quiet->calls < 20)
        std::this_thread::yield();
    byOther->close();
    const int afterClose = quiet->calls;
    pusher.join();
    // Every push reached the connection left open, so the closed one has had its chance.
    ASSERT_TRUE(everything->waitForCount(200));
    EXPECT_LE(quiet->calls - afterClose, 1); // at most the call already running
    EXPECT_EQ(closer->calls, 1);
    EXPECT_FALSE(byItself->sendMessage(nullptr));
}

TEST_F(ConcurrencyTest, ConnectionReleasedInsideItsOwnCallbackIsDestroyedCleanly)
{
    IUserSession *session = logIn();
    sessions.clear(); // the listener takes it apart
    auto listener = makeRef<CountingListener>();
    std::atomic<bool> released{false};
    listener->inside = [&](IUserSession *s) {
        if (released.exchange(true))
            return;
        s->close();
        ConnectionManagerEx::freeUserSession(s);
        s->release(); // the last reference, on the connection's own thread
    };
    session->subscribeMessageListener(listener.get());
    pushMany(*server, 20);
    ASSERT_TRUE(server->waitUntil([&] { return released.load(); }));
    ASSERT_TRUE(server->waitUntil([&] { return server->connections().empty(); }));
}

TEST_F(ConcurrencyTest, MessagesSentFromManyThreadsAllArriveInEachThreadsOrder)
{
    IUserSession *session = logIn();
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> senders = startSenders(*session, kThreads, kEach, noPadding);
    joinAll(senders);
    ASSERT_TRUE(server->waitUntil([&] { return server->receivedMessages().size() == kThreads * kEach; }));
    std::vector<int> next(kThreads, 0);
    for (const sim::SimLoggedMessage &logged : server->receivedMessages()) {
        const int t = logged.message->getInt("thread");
        EXPECT_EQ(logged.message->getInt("index"), next[static_cast<size_t>(t)]++);
    }
}

// Large messages do not fit the socket at once: the rest of each is written by the I/O
// thread while the other threads' small ones must wait behind it, not cut into it.
TEST_F(ConcurrencyTest, LargeAndSmallMessagesFromManyThreadsArriveWholeAndInEachThreadsOrder)
{
    IUserSession *session = logIn();
    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    const auto paddingOf = [](int index) -> size_t { return index % 8 == 3 ? 200 * 1024 : 0; };
    std::vector<std::thread> senders = startSenders(*session, kThreads, kEach, paddingOf);
    joinAll(senders);
    ASSERT_TRUE(server->waitUntil([&] { return server->receivedMessages().size() == kThreads * kEach; }));
    std::vector<int> next(kThreads, 0);
    for (const sim::SimLoggedMessage &logged : server->receivedMessages()) {
        const int t = logged.message->getInt("thread");
        const int i = logged.message->getInt("index");
        EXPECT_EQ(i, next[static_cast<size_t>(t)]++);
        const char *text = logged.message->getString(IFixDefs::FLDTAG_TEXT);
        EXPECT_EQ(text ? std::string_view(text).size() : 0, paddingOf(i));
    }
}

// The server writes each answer on its own thread, straight to the socket when nothing
// waits before it; what a large one leaves unwritten is queued, and the answers after it
// queue behind it. Meanwhile host threads send and the listener sends from its callback
// (the connection's thread): every answer arrives whole, in each sender's order.
TEST_F(ConcurrencyTest, EchoesLargeAndSmallArriveWholeAndInOrderWhileTheListenerSendsToo)
{
    IUserSession *session = logIn();
    server->addRule(sim::echoRule());
    constexpr int kThreads = 4;
    constexpr int kEach = 60;
    constexpr int kFromCallback = kThreads; // the "thread" of the listener's own sends
    const auto paddingOf = [](int index) -> size_t { return index % 8 == 3 ? 200 * 1024 : 0; };
    std::atomic<int> callbackSends{0};
    auto echoes = makeRef<MessageRecorder>();
    echoes->onEach = [&](IUserSession *connection, IFieldGroup *answer) {
        if (answer->getInt("thread") < kThreads && answer->getInt("index") % 5 == 0)
            sendNumbered(*connection, kFromCallback, callbackSends++);
    };
    session->subscribeMessageListener(echoes.get());
    std::vector<std::thread> senders = startSenders(*session, kThreads, kEach, paddingOf);
    joinAll(senders);
    constexpr int kEchoed = kThreads * kEach + kThreads * ((kEach + 4) / 5);
    ASSERT_TRUE(echoes->waitForCount(kEchoed, 30s));
    session->unsubscribeMessageListener(echoes.get());
    EXPECT_EQ(callbackSends.load(), kEchoed - kThreads * kEach);
    std::vector<int> next(kThreads + 1, 0);
    for (size_t i = 0; i < echoes->count(); ++i) {
        const std::unique_ptr<IFieldGroup> answer = echoes->message(i);
        const int t = answer->getInt("thread");
        const int index = answer->getInt("index");
        EXPECT_EQ(index, next[static_cast<size_t>(t)]++) << "thread " << t;
        const char *text = answer->getString(IFixDefs::FLDTAG_TEXT);
        EXPECT_EQ(text ? std::string_view(text).size() : 0, t == kFromCallback ? 0 : paddingOf(index));
    }
}

// Senders race the link going down and coming back: what arrives keeps each thread's
// order, and the connection sends again once it is back.
TEST_F(ConcurrencyTest, SendsFromManyThreadsWhileTheLinkDropsKeepTheirOrderAndSendingResumes)
{
    IUserSession *session = logIn();
    auto status = makeRef<StatusRecorder>();
    session->subscribeStatusListener(status.get());
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::atomic<int> sent{0};
    std::vector<std::thread> senders = startSenders(
        *session, kThreads, kEach, [](int index) -> size_t { return index % 50 == 7 ? 64 * 1024 : 0; }, &sent);
    const bool quarterSent = server->waitUntil([&] { return sent.load() >= kThreads * kEach / 4; });
    server->dropLinks(sim::SimTarget::trading());
    joinAll(senders);
    ASSERT_TRUE(quarterSent);
    ASSERT_TRUE(status->waitForStatus(ISessionStatus::STATUSCODE_LOGGEDIN));
    sendNumbered(*session, kThreads, 0);
    ASSERT_TRUE(server->waitUntil([&] {
        const auto received = server->receivedMessages();
        return !received.empty() && received.back().message->getInt("thread") == kThreads;
    }));
    std::vector<int> last(kThreads + 1, -1);
    for (const sim::SimLoggedMessage &logged : server->receivedMessages()) {
        const auto t = static_cast<size_t>(logged.message->getInt("thread"));
        const int i = logged.message->getInt("index");
        EXPECT_GT(i, last[t]) << "thread " << t;
        last[t] = i;
    }
}

TEST_F(ConcurrencyTest, StatusListenerMayWaitForAMessageOfTheSameConnection)
{
    IUserSession *session = logIn();
    auto messages = makeRef<MessageRecorder>();
    session->subscribeMessageListener(messages.get());
    std::atomic<bool> sawMessage{false};
    struct Waiter final : TThreadSafeAddRefImpl<IUserSessionStatusListener>
    {
        std::function<void()> onStatus;
        void onSessionStatus(IUserSession *, ISessionStatus *status) override
        {
            if (status->getStatusCode() == ISessionStatus::STATUSCODE_LOGGEDIN)
                onStatus();
        }
    };
    auto waiter = makeRef<Waiter>();
    waiter->onStatus = [&] {
        // As a token obtainer does after a re-connection: ask and wait for the answer.
        server->push(sim::qelMessage("answer"));
        sawMessage = messages->waitForCount(1);
    };
    session->subscribeStatusListener(waiter.get());
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(server->waitUntil([&] { return sawMessage.load(); }));
}

TEST_F(ConcurrencyTest, FinalizeClosesEveryConnectionAndWaitsForItsThreads)
{
    for (int i = 0; i < 3; ++i)
        logIn();
    std::thread pusher([&] { pushMany(*server, 100); });
    ConnectionManagerEx::fullFinalize();
    ConnectionManagerEx::fullFinalize(); // a second call does nothing
    pusher.join();
    for (IUserSession *session : sessions)
        EXPECT_FALSE(session->sendMessage(nullptr));
    for (IUserSession *session : sessions)
        session->release();
    sessions.clear();
}

} // namespace
} // namespace ztg::transport::testing
