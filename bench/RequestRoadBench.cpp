// A request's round trip through the whole library, beside a raw TCP ping-pong of the
// same bytes in the same run: the host makes a command with the session's request
// factory, the session sends it (status
// gate, encoding, registration, the connection's send), the simulated server decodes it
// and answers over loopback, and the library decodes the answer, matches it to its
// request, makes the response object and calls the host's response listener. Each
// iteration is timed on its own; the counters report the median and the 99th percentile
// in microseconds. The host waits for its answer two ways: blocked on a condition
// variable (one thread hand-over more than the raw loop) and spinning on a flag, beside a
// raw loop that blocks and one that busy-polls. The
// transport and simulator alone (the same command, already encoded, sent and its answer
// counted), and the library's own work without the network, show what the library adds.
// The blocked and spinning cases run again against a peer that does the raw loop's peer's
// work ("RawPeer..."; the simulator only logs the session in): it reads each request and
// writes back the simulator's answer, made once, with the request's id copied in, so
// that the library's cost shows apart from the simulator's decode, rule and encode.
// The network cases run with the I/O thread's receive spin off and at its default.
#include "FrameEchoPeer.h"
#include "PreparedAnswers.h"
#include "RawTcpEcho.h"
#include "ReceiveSpinArgs.h"
#include "SimMessages.h"
#include "BenchServer.h"
#include "SimServer.h"

#include "IZTGRequestFactory.h"
#include "protocols/requests/BaseRequest.h"
#include "protocols/messages/RequestEncoding.h"
#include "session/CZTGSession.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ztg;
using Clock = std::chrono::steady_clock;

/// A command of the session's request factory, as a host makes it.
Ref<IZTGRequest> factoryCommand(IZTGInternalDealerRequestFactory &factory)
{
    return Ref<IZTGRequest>::adopt(factory.createCommandRequestByAccount(19, "ACC-1"));
}

/// The size of request's frame as it travels over connection.
std::size_t frameSize(IZTGRequest *request, transport::IUserSession *connection)
{
    std::string unread;
    const OwnedFieldGroup message = sendRequestMessage(dynamic_cast<BaseRequest *>(request), connection, unread);
    std::string bytes;
    transport::encodeFrame(transport::FrameKind::Message, *dynamic_cast<transport::FieldGroup *>(message.get()), bytes);
    return bytes.size();
}

/// Records every iteration's time and reports the median and 99th percentile.
class Latencies
{
public:
    explicit Latencies(benchmark::State &state) : m_state(state) { m_samples.reserve(1 << 16); }
    ~Latencies()
    {
        if (m_samples.empty())
            return;
        std::sort(m_samples.begin(), m_samples.end());
        m_state.counters["median_us"] = m_samples[m_samples.size() / 2];
        m_state.counters["p99_us"] = m_samples[std::min(m_samples.size() - 1, m_samples.size() * 99 / 100)];
    }
    void add(Clock::duration took)
    {
        const double seconds = std::chrono::duration<double>(took).count();
        m_state.SetIterationTime(seconds);
        m_samples.push_back(seconds * 1e6);
    }

private:
    benchmark::State &m_state;
    std::vector<double> m_samples;
};

/// How the host waits for its answer.
enum class HostWait { Blocked, Spinning };

/// Hears the answer to the request the host waits for, blocked or spinning. The session's
/// own requests (its loads at login) answer through the same listener: they are not it.
/// A blocked host is woken through a mutex and a condition variable. A spinning host
/// watches a flag, and the answer's thread does no more than the raw busy-poll's reader
/// does: it checks the id and sets the flag. Answers come from the connection's thread
/// alone, so the awaited id (the request's own text) outlives each check of it.
class Answers final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    explicit Answers(HostWait wait) : m_wait(wait) {}

    void onRequestCompleted(const char *requestId, IZTGResponse *) override { arrived(requestId, false); }
    void onRequestFailed(const char *requestId, const char *) override { arrived(requestId, true); }
    void onTablesUpdates(IZTGResponse *) override {}

    /// Before the request is sent: its answer is the one waited for next.
    void expect(const char *requestId)
    {
        if (m_wait == HostWait::Spinning) {
            m_answered.store(false, std::memory_order_relaxed);
            m_spinAwaited.store(requestId, std::memory_order_release);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_awaited = requestId;
        m_answered.store(false, std::memory_order_relaxed);
    }
    void wait()
    {
        if (m_wait == HostWait::Spinning) {
            while (!m_answered.load(std::memory_order_acquire))
                ;
            return;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_answered.load(std::memory_order_acquire); });
    }

    long failed = 0; // awaited answers that were failures: a run with any is no round trip

private:
    void arrived(const char *requestId, bool failure)
    {
        if (m_wait == HostWait::Spinning) {
            const char *awaited = m_spinAwaited.load(std::memory_order_acquire);
            if (!awaited || std::strcmp(awaited, requestId) != 0)
                return;
            m_spinAwaited.store(nullptr, std::memory_order_relaxed);
            failed += failure ? 1 : 0;
            m_answered.store(true, std::memory_order_release);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_awaited.empty() || m_awaited != requestId)
                return;
            m_awaited.clear();
            failed += failure ? 1 : 0;
            m_answered.store(true, std::memory_order_release);
        }
        m_changed.notify_one();
    }

    const HostWait m_wait;
    std::atomic<const char *> m_spinAwaited{nullptr}; // a spinning host's awaited id
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_awaited;              // a blocked host's; guarded by m_mutex
    std::atomic<bool> m_answered{false}; // for a blocked host, written under m_mutex
};

/// The server's answer to every command.
transport::FieldGroup commandAnswer(const std::string &requestId) { return sim::qelResponse(requestId, "0;done"); }

/// Who answers the requests once the session is in: the simulator, or a peer that does
/// the raw loop's peer's work and sends the simulator's answer made beforehand.
enum class Peer { Simulator, RawPeer };

/// The simulator answering every command with commandAnswer, and a session logged in to
/// it (directly, or through the raw peer, which then answers on its own).
struct LoggedInSession
{
    explicit LoggedInSession(Peer peer = Peer::Simulator, HostWait wait = HostWait::Blocked)
        : answers(makeRef<Answers>(wait))
    {
        server = bench::startBenchServer();
        sim::SimRule answer;
        answer.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        answer.answer = [](const sim::SimRequest &r) { return commandAnswer(r.requestId); };
        server->addRule(answer);
        if (peer == Peer::RawPeer)
            rawPeer = std::make_unique<bench::FrameEchoPeer>(server->port());
        transport::ConnectionManagerEx::init(true);
        transport::ConnectionManagerEx::setTcpTimeout(10000);
        session = makeRef<CZTGSession>();
        session->subscribeResponse(answers.get());
        session->login("bench", bench::kBenchPassword, (rawPeer ? rawPeer->url() : server->url()).c_str(), "Demo");
        while (session->getSessionStatus() != Connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (rawPeer)
            rawPeer->serveWith([answers = std::make_shared<bench::PreparedAnswers>(commandAnswer)](
                                   asio::ip::tcp::socket &client) { bench::answerFrames(client, *answers); });
    }
    ~LoggedInSession()
    {
        session->logout();
        while (session->getSessionStatus() != Disconnected)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        session->unsubscribeResponse(answers.get());
        session.reset();
        transport::ConnectionManagerEx::fullFinalize();
    }


    std::unique_ptr<sim::SimServer> server;
    std::unique_ptr<bench::FrameEchoPeer> rawPeer; // ends after the session's logout closed its socket
    Ref<Answers> answers;
    Ref<CZTGSession> session;
};

void requestRoundTrip(benchmark::State &state, HostWait wait, Peer peer = Peer::Simulator)
{
    bench::useReceiveSpin(state);
    LoggedInSession host(peer, wait);
    const auto factory = Ref<IZTGRequestFactory>::adopt(host.session->getRequestFactory());
    auto &commands = dynamic_cast<IZTGInternalDealerRequestFactory &>(*factory);
    {
        Latencies latencies(state);
        for (auto _ : state) {
            const auto start = Clock::now();
            const Ref<IZTGRequest> request = factoryCommand(commands);
            host.answers->expect(request->getRequestID());
            host.session->sendRequest(request.get());
            host.answers->wait();
            latencies.add(Clock::now() - start);
        }
    }
    state.counters["failed"] = static_cast<double>(host.answers->failed);
    const Ref<transport::IUserSession> trading = host.session->getCommunicator()->getTradeSession();
    state.counters["frame_bytes"] = static_cast<double>(frameSize(factoryCommand(commands).get(), trading.get()));
}

void RequestRoundTripHostBlocked(benchmark::State &state)
{
    requestRoundTrip(state, HostWait::Blocked);
}
BENCHMARK(RequestRoundTripHostBlocked)->Apply(bench::receiveSpinArgs)->UseManualTime();

void RequestRoundTripHostSpinning(benchmark::State &state)
{
    requestRoundTrip(state, HostWait::Spinning);
}
BENCHMARK(RequestRoundTripHostSpinning)->Apply(bench::receiveSpinArgs)->UseManualTime();

void RawPeerRequestRoundTripHostBlocked(benchmark::State &state)
{
    requestRoundTrip(state, HostWait::Blocked, Peer::RawPeer);
}
BENCHMARK(RawPeerRequestRoundTripHostBlocked)->Apply(bench::receiveSpinArgs)->UseManualTime();

void RawPeerRequestRoundTripHostSpinning(benchmark::State &state)
{
    requestRoundTrip(state, HostWait::Spinning, Peer::RawPeer);
}
BENCHMARK(RawPeerRequestRoundTripHostSpinning)->Apply(bench::receiveSpinArgs)->UseManualTime();

/// Counts every message of a connection (the transport's own delivery).
class Arrivals final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    void onMessage(transport::IUserSession *, transport::IFieldGroup *) override
    {
        count.fetch_add(1, std::memory_order_release);
    }
    std::atomic<long> count{0};
};

/// The transport and the simulator alone, for what the library adds: an encoded command
/// sent as it is on the session's trading connection, its answer counted by a listener
/// of the connection's own (the library's listener drops it: nobody waits for its id).
void TransportOnlyRoundTrip(benchmark::State &state)
{
    bench::useReceiveSpin(state);
    LoggedInSession host;
    const Ref<transport::IUserSession> trading = host.session->getCommunicator()->getTradeSession();
    const auto factory = Ref<IZTGRequestFactory>::adopt(host.session->getRequestFactory());
    std::string unread;
    const OwnedFieldGroup message = sendRequestMessage(
        dynamic_cast<BaseRequest *>(factoryCommand(dynamic_cast<IZTGInternalDealerRequestFactory &>(*factory)).get()),
        trading.get(), unread); // its id is never registered: the library's listener drops the answer
    auto arrivals = makeRef<Arrivals>();
    trading->subscribeMessageListener(arrivals.get());
    {
        Latencies latencies(state);
        long sent = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            trading->sendMessage(message.get());
            ++sent;
            while (arrivals->count.load(std::memory_order_acquire) < sent) {
            }
            latencies.add(Clock::now() - start);
        }
    }
    trading->unsubscribeMessageListener(arrivals.get());
}
BENCHMARK(TransportOnlyRoundTrip)->Apply(bench::receiveSpinArgs)->UseManualTime();

/// The library's own work of a round trip without the network: the factory's command,
/// its message, registration and frame encoding, and the answer's frame decoded and
/// handled by the message listener up to the host's callback (the answer made and encoded
/// by the simulator's builder beforehand, and delivered by hand on this thread).
void LibraryWorkAlone(benchmark::State &state)
{
    LoggedInSession host;
    const auto factory = Ref<IZTGRequestFactory>::adopt(host.session->getRequestFactory());
    auto &commands = dynamic_cast<IZTGInternalDealerRequestFactory &>(*factory);
    const Ref<transport::IUserSession> trading = host.session->getCommunicator()->getTradeSession();
    CMessageListener &listener = host.session->getCommunicator()->getMessageListener();
    const auto sessionId = transport::SessionId(trading->getSessionID());
    {
        Latencies latencies(state);
        for (auto _ : state) {
            const auto made = Clock::now();
            const Ref<IZTGRequest> request = factoryCommand(commands);
            const auto madeTook = Clock::now() - made;
            std::string answerFrame; // the server's part
            transport::encodeFrame(transport::FrameKind::Message, commandAnswer(request->getRequestID()), answerFrame);
            const auto start = Clock::now();
            std::string unread;
            const OwnedFieldGroup message =
                sendRequestMessage(dynamic_cast<BaseRequest *>(request.get()), trading.get(), unread);
            listener.registerRequest(request.get(), RequestRoute::Trading);
            std::string requestFrame;
            transport::encodeFrame(transport::FrameKind::Message, *transport::asFieldGroup(message.get()), requestFrame);
            benchmark::DoNotOptimize(requestFrame.data());
            transport::FieldGroup answer;
            transport::FrameKind kind;
            size_t consumed = 0;
            std::string error;
            transport::decodeFrame(reinterpret_cast<const uint8_t *>(answerFrame.data()), answerFrame.size(),
                                   transport::kDefaultMaxFrameBytes, sessionId, kind, answer, consumed, error);
            listener.onMessage(trading.get(), &answer);
            latencies.add(madeTook + (Clock::now() - start));
        }
    }
}
BENCHMARK(LibraryWorkAlone)->UseManualTime();

/// The same bytes to an echoing peer and back: the peer blocks in its reads, this thread
/// blocks too (the yardstick of the blocked host) or busy-polls (of the spinning host).
void rawPingPongs(benchmark::State &state, bool busyPoll)
{
    std::size_t size = 0;
    {
        LoggedInSession host;
        const auto factory = Ref<IZTGRequestFactory>::adopt(host.session->getRequestFactory());
        const Ref<transport::IUserSession> trading = host.session->getCommunicator()->getTradeSession();
        size = frameSize(factoryCommand(dynamic_cast<IZTGInternalDealerRequestFactory &>(*factory)).get(), trading.get());
    }
    bench::RawTcpEcho echo(size);
    {
        Latencies latencies(state);
        for (auto _ : state) {
            const auto start = Clock::now();
            busyPoll ? echo.pingPongBusyPolling() : echo.pingPong();
            latencies.add(Clock::now() - start);
        }
    }
    state.counters["frame_bytes"] = static_cast<double>(size);
}

void RawTcpPingPong(benchmark::State &state) { rawPingPongs(state, false); }
BENCHMARK(RawTcpPingPong)->UseManualTime();

void RawTcpPingPongBusyPolling(benchmark::State &state) { rawPingPongs(state, true); }
BENCHMARK(RawTcpPingPongBusyPolling)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
