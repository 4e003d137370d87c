// A request to the simulated server and its answer back over loopback TCP, beside raw
// TCP ping-pongs of the same bytes in the same run. The transport's round trip is measured
// three ways: a thread that sends and waits for the answer, the same thread spinning
// until it is there, and the message listener sending the next request as each answer
// arrives (the connection's own thread, as a reacting strategy would). The raw yardsticks
// are a blocking loop and a busy-polling one. The same three run again against the raw
// loop's own blocking echo peer ("EchoPeer..."; the simulator only logs the connection in),
// so that the transport's cost shows apart from the simulator's decode, rule and encode.
// Each run reports the median and the 99th percentile of its round trips beside the mean.
// Every transport case runs with the I/O thread's receive spin off and at its default.
#include "FrameEchoPeer.h"
#include "RawTcpEcho.h"
#include "ReceiveSpinArgs.h"
#include "SimEchoRule.h"
#include "SimMessages.h"
#include "BenchServer.h"
#include "SimServer.h"

#include "common/ThreadSafeAddRef.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace ztg;
using namespace ztg::transport;

FieldGroup typicalRequest()
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    message.setString(IFixDefs::FLDTAG_TESTREQID, "42");
    for (int i = 0; i < 18; ++i)
        message.setString(std::to_string(9100 + i).c_str(), ("value-" + std::to_string(i * 7919)).c_str());
    auto params = std::make_unique<FieldGroupList>();
    for (int g = 0; g < 10; ++g) {
        FieldGroup &param = params->appendGroup();
        param.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, ("Param" + std::to_string(g)).c_str());
        param.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, ("value-" + std::to_string(g)).c_str());
    }
    message.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(params));
    return message;
}

size_t frameSize(const FieldGroup &group)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, group, bytes);
    return bytes.size();
}

/// Who answers the requests: the simulator, with a copy of each (same size both ways), or
/// the raw loop's own echo peer once the simulator has logged the connection in (the
/// transport's cost alone beside the raw loop).
enum class Peer { Simulator, EchoPeer };

/// A connection of the transport, logged in, whose every request comes back.
struct Connection
{
    explicit Connection(Peer peer)
    {
        server = bench::startBenchServer();
        server->addRule(sim::echoRule());
        if (peer == Peer::EchoPeer)
            echoPeer = std::make_unique<bench::FrameEchoPeer>(server->port());
        ConnectionManagerEx::init(true);
        ConnectionManagerEx::setTcpTimeout(10000);
        session = ConnectionManagerEx::createUserSession((echoPeer ? echoPeer->url() : server->url()).c_str(),
                                                         "Demo", "bench", bench::kBenchPassword, "bench");
        session->loadStationDescriptor();
        session->open("");
        if (echoPeer)
            echoPeer->echoBlocksOf(frameSize(typicalRequest()));
    }

    ~Connection()
    {
        session->close();
        ConnectionManagerEx::freeUserSession(session);
        session->release();
        ConnectionManagerEx::fullFinalize(); // the connection's socket is closed: the peer ends
    }

    std::unique_ptr<sim::SimServer> server;
    std::unique_ptr<bench::FrameEchoPeer> echoPeer;
    IUserSession *session = nullptr;
};

/// The round trips of one run, for their median and 99th percentile.
class Latencies
{
public:
    using Clock = std::chrono::steady_clock;

    explicit Latencies(benchmark::State &state) : m_state(state) {}
    ~Latencies()
    {
        if (m_samples.empty())
            return;
        std::sort(m_samples.begin(), m_samples.end());
        auto at = [&](double share) {
            return m_samples[std::min(m_samples.size() - 1, static_cast<size_t>(share * m_samples.size()))];
        };
        m_state.counters["p50_us"] = at(0.50);
        m_state.counters["p99_us"] = at(0.99);
    }

    /// Times one round trip.
    template <class RoundTrip>
    void measure(RoundTrip roundTrip)
    {
        const auto start = Clock::now();
        roundTrip();
        m_samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

private:
    benchmark::State &m_state;
    std::vector<double> m_samples;
};

/// Counts answers; optionally sends the next request from inside the callback.
class Answers final : public TThreadSafeAddRefImpl<IUserMessageListener>
{
public:
    const FieldGroup *resend = nullptr;
    int remaining = 0; // answers still to send on from the callback

    void onMessage(IUserSession *session, IFieldGroup *) override
    {
        if (resend && remaining > 0) {
            --remaining;
            session->sendMessage(const_cast<FieldGroup *>(resend));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_count.fetch_add(1, std::memory_order_release);
        }
        m_arrived.notify_one();
    }

    void waitFor(long count)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [&] { return m_count.load(std::memory_order_acquire) >= count; });
    }

    void spinFor(long count)
    {
        while (m_count.load(std::memory_order_acquire) < count) {
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::atomic<long> m_count{0};
};

void transportRoundTrips(benchmark::State &state, Peer peer, bool spin)
{
    bench::useReceiveSpin(state);
    Connection connection(peer);
    auto answers = makeRef<Answers>();
    connection.session->subscribeMessageListener(answers.get());
    FieldGroup request = typicalRequest();
    long sent = 0;
    {
        Latencies latencies(state);
        for (auto _ : state)
            latencies.measure([&] {
                connection.session->sendMessage(&request);
                if (spin)
                    answers->spinFor(++sent);
                else
                    answers->waitFor(++sent);
            });
    }
    connection.session->unsubscribeMessageListener(answers.get());
    state.counters["frame_bytes"] = static_cast<double>(frameSize(request));
}

constexpr int kChain = 100;

void transportRoundTripsFromCallback(benchmark::State &state, Peer peer)
{
    bench::useReceiveSpin(state);
    Connection connection(peer);
    auto answers = makeRef<Answers>();
    FieldGroup request = typicalRequest();
    answers->resend = &request;
    connection.session->subscribeMessageListener(answers.get());
    long chains = 0;
    for (auto _ : state) {
        answers->remaining = kChain - 1; // written before the send; read on the I/O thread after it
        connection.session->sendMessage(&request);
        answers->waitFor(++chains);
    }
    connection.session->unsubscribeMessageListener(answers.get());
    state.counters["round_trip"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChain,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TransportRoundTripWaitingThread(benchmark::State &state) { transportRoundTrips(state, Peer::Simulator, false); }
BENCHMARK(TransportRoundTripWaitingThread)->Apply(bench::receiveSpinArgs)->UseRealTime();

void TransportRoundTripSpinningThread(benchmark::State &state) { transportRoundTrips(state, Peer::Simulator, true); }
BENCHMARK(TransportRoundTripSpinningThread)->Apply(bench::receiveSpinArgs)->UseRealTime();

void TransportRoundTripFromCallback(benchmark::State &state)
{
    transportRoundTripsFromCallback(state, Peer::Simulator);
}
BENCHMARK(TransportRoundTripFromCallback)->Apply(bench::receiveSpinArgs)->UseRealTime();

void EchoPeerTransportRoundTripWaitingThread(benchmark::State &state)
{
    transportRoundTrips(state, Peer::EchoPeer, false);
}
BENCHMARK(EchoPeerTransportRoundTripWaitingThread)->Apply(bench::receiveSpinArgs)->UseRealTime();

void EchoPeerTransportRoundTripSpinningThread(benchmark::State &state)
{
    transportRoundTrips(state, Peer::EchoPeer, true);
}
BENCHMARK(EchoPeerTransportRoundTripSpinningThread)->Apply(bench::receiveSpinArgs)->UseRealTime();

void EchoPeerTransportRoundTripFromCallback(benchmark::State &state)
{
    transportRoundTripsFromCallback(state, Peer::EchoPeer);
}
BENCHMARK(EchoPeerTransportRoundTripFromCallback)->Apply(bench::receiveSpinArgs)->UseRealTime();

void rawPingPongs(benchmark::State &state, bool busyPoll)
{
    const size_t size = frameSize(typicalRequest());
    bench::RawTcpEcho echo(size);
    {
        Latencies latencies(state);
        for (auto _ : state)
            latencies.measure([&] { busyPoll ? echo.pingPongBusyPolling() : echo.pingPong(); });
    }
    state.counters["frame_bytes"] = static_cast<double>(size);
}

void RawTcpPingPong(benchmark::State &state) { rawPingPongs(state, false); }
BENCHMARK(RawTcpPingPong)->UseRealTime();

void RawTcpPingPongBusyPolling(benchmark::State &state) { rawPingPongs(state, true); }
BENCHMARK(RawTcpPingPongBusyPolling)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
