// A request to the simulated server and its answer back over loopback TCP, beside a raw
// TCP ping-pong of the same bytes in the same run. The transport's round trip is measured
// two ways: a thread that sends and waits for the answer (two thread hand-overs more than
// the raw loop), and the message listener sending the next request as each answer
// arrives (the connection's own thread, as a reacting strategy would).
#include "SimMessages.h"
#include "SimServer.h"

#include "common/ThreadSafeAddRef.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include <asio.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

/// The simulator answering every request with a copy of it (same size both ways).
struct Simulator
{
    Simulator()
    {
        sim::SimData data;
        data.addTradingSession("demo", "ZELQ", "Demo", false);
        data.addAccount("bench", "bench-password", 1, {"demo"});
        sim::SimServer::Options options;
        options.logMessages = false;
        server = std::make_unique<sim::SimServer>(std::move(data), options);
        server->start();
        sim::SimRule echo;
        echo.messageType = IFixDefs::MSGTYPE_ZELQREQUEST;
        echo.answer = [](const sim::SimRequest &r) {
            FieldGroup answer = *r.message;
            answer.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQRESPONSE);
            return answer;
        };
        server->addRule(echo);
        ConnectionManagerEx::init(true);
        ConnectionManagerEx::setTcpTimeout(10000);
        session = ConnectionManagerEx::createUserSession(server->url().c_str(), "Demo", "bench", "bench-password",
                                                         "bench");
        session->loadStationDescriptor();
        session->open("");
    }

    ~Simulator()
    {
        session->close();
        ConnectionManagerEx::freeUserSession(session);
        session->release();
        ConnectionManagerEx::fullFinalize();
    }

    std::unique_ptr<sim::SimServer> server;
    IUserSession *session = nullptr;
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
            ++m_count;
        }
        m_arrived.notify_one();
    }

    void waitFor(long count)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    long m_count = 0;
};

void TransportRoundTripWaitingThread(benchmark::State &state)
{
    Simulator sim;
    auto answers = makeRef<Answers>();
    sim.session->subscribeMessageListener(answers.get());
    FieldGroup request = typicalRequest();
    long sent = 0;
    for (auto _ : state) {
        sim.session->sendMessage(&request);
        answers->waitFor(++sent);
    }
    sim.session->unsubscribeMessageListener(answers.get());
    state.counters["frame_bytes"] = static_cast<double>(frameSize(request));
}
BENCHMARK(TransportRoundTripWaitingThread)->UseRealTime();

constexpr int kChain = 100;

void TransportRoundTripFromCallback(benchmark::State &state)
{
    Simulator sim;
    auto answers = makeRef<Answers>();
    FieldGroup request = typicalRequest();
    answers->resend = &request;
    sim.session->subscribeMessageListener(answers.get());
    long chains = 0;
    for (auto _ : state) {
        answers->remaining = kChain - 1; // written before the send; read on the I/O thread after it
        sim.session->sendMessage(&request);
        answers->waitFor(++chains);
    }
    sim.session->unsubscribeMessageListener(answers.get());
    state.counters["round_trip"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChain,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TransportRoundTripFromCallback)->UseRealTime();

void RawTcpPingPong(benchmark::State &state)
{
    const size_t size = frameSize(typicalRequest());
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::thread echo([&] {
        asio::ip::tcp::socket peer = acceptor.accept();
        peer.set_option(asio::ip::tcp::no_delay(true));
        std::vector<char> buffer(size);
        asio::error_code ec;
        while (asio::read(peer, asio::buffer(buffer), ec) == size && !ec)
            asio::write(peer, asio::buffer(buffer), ec);
    });
    asio::ip::tcp::socket socket(io);
    socket.connect(acceptor.local_endpoint());
    socket.set_option(asio::ip::tcp::no_delay(true));
    std::vector<char> out(size, 'x');
    std::vector<char> in(size);
    for (auto _ : state) {
        asio::write(socket, asio::buffer(out));
        asio::read(socket, asio::buffer(in));
    }
    socket.close();
    echo.join();
    state.counters["frame_bytes"] = static_cast<double>(size);
}
BENCHMARK(RawTcpPingPong)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
