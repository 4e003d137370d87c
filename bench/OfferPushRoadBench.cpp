// Offer price pushes through the whole road, beside the transport's raw frame receive in
// the same run. The simulated server sends ready-encoded update frames of the EUR/USD offer
// (bids alternating, so every frame changes the row); on the library's side each frame is
// decoded, read as a table update, applied to the offers table and heard by the host's
// table listener (onChanged). The yardstick is a bare transport session of another server
// counting the same frames in its message listener.
//  - */Burst: frames sent 1,000 at a time, as fast as they are taken: updates per second;
//  - */Paced: 20,000 frames at 10,000 a second, one at a time: p50 and p99 in
//    microseconds from the server's send call to the listener's call (on both roads the
//    server's I/O thread polls awake between sends, so its own wake-up, a hop inside the
//    server before the frame reaches the wire, is not counted);
//  - */PacedSleeping: the same frames at the same rate, but the sending thread sleeps
//    until each send time instead of spinning, so that on a loaded machine it does not
//    take a core from the road it measures.
// WideOfferPushes/* run the same frames against an offers table of 300 offers (every pair
// of 20 currencies and CFDs in five currencies), where EUR/USD is a conversion leg of many.
#include "BenchServer.h"
#include "ResultSetRows.h"
#include "SampleLogin.h"
#include "SimMessages.h"
#include "SimServer.h"

#include "IZTGSession.h"
#include "IZTGTableManager.h"
#include "common/ThreadSafeAddRef.h"
#include "CZTGTransport.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ztg;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 1000;
constexpr int kPacedUpdates = 20000;
constexpr std::chrono::nanoseconds kPacedEvery{100000}; // 10,000 a second
constexpr int kServerSpinMicros = 200;                   // longer than kPacedEvery

std::string offerUpdateFrame(int sequence)
{
    const std::string bid = sequence % 2 ? "1.09010" : "1.09020";
    const std::string ask = sequence % 2 ? "1.09030" : "1.09040";
    const std::string row = sim::buildResultRow(
        "OFFER", {{0, "1"}, {1, "1"}, {5, bid}, {6, ask}, {13, "T"}, {14, "T"}, {15, "1.10000"}, {16, "1.08000"}});
    std::string bytes;
    transport::encodeFrame(transport::FrameKind::Message, sim::qelUpdateAt("01152024103000", "OFFER;U;" + row + "\n"),
                           bytes);
    return bytes;
}

/// Counts the frames (or row changes) heard, with the time each was heard. The hearing
/// thread wakes the waiter only once the count it waits for is reached: a wake-up per
/// frame would be the harness's cost, not the road's, and would weigh on the slower road.
class Arrivals
{
public:
    void heard()
    {
        const long count = m_count.load(std::memory_order_relaxed) + 1;
        if (count <= static_cast<long>(m_times.size()))
            m_times[count - 1] = Clock::now();
        m_count.store(count); // sequentially consistent with the waiter's m_awaited
        if (count >= m_awaited.load()) {
            std::lock_guard lock(m_mutex);
            m_arrived.notify_one();
        }
    }
    /// Starts counting from zero, keeping the times of the first timed arrivals.
    void reset(std::size_t timed)
    {
        m_times.assign(timed, {});
        m_awaited.store(kNobodyWaits);
        m_count.store(0);
    }
    bool waitFor(long count)
    {
        std::unique_lock lock(m_mutex);
        m_awaited.store(count);
        return m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_count.load() >= count; });
    }
    const std::vector<Clock::time_point> &times() const { return m_times; }

private:
    static constexpr long kNobodyWaits = std::numeric_limits<long>::max();
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::atomic<long> m_count{0};
    std::atomic<long> m_awaited{kNobodyWaits};
    std::vector<Clock::time_point> m_times;
};

class FrameCounter final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    explicit FrameCounter(Arrivals &arrivals) : m_arrivals(arrivals) {}
    void onMessage(transport::IUserSession *, transport::IFieldGroup *) override { m_arrivals.heard(); }

private:
    Arrivals &m_arrivals;
};

class OfferChanges final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    explicit OfferChanges(Arrivals &arrivals) : m_arrivals(arrivals) {}
    void onAdded(const char *, IZTGRow *) override {}
    void onChanged(const char *, IZTGRow *) override { m_arrivals.heard(); }
    void onDeleted(const char *, IZTGRow *) override {}
    void onStatusChanged(ZTGTableStatus) override {}

private:
    Arrivals &m_arrivals;
};

class StatusWaiter final : public TThreadSafeAddRefImpl<IZTGSessionStatus>
{
public:
    void onSessionStatusChanged(ZTGSessionStatus status) override
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }
    void onLoginFailed(const char *) override {}
    bool waitFor(ZTGSessionStatus status)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_status == status; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZTGSessionStatus m_status = Disconnected;
};

/// Where the frames go: the server that sends them and the listener that hears them.
class Road
{
public:
    virtual ~Road() = default;
    sim::SimServer &server() { return *m_server; }
    Arrivals arrivals;

protected:
    std::unique_ptr<sim::SimServer> m_server;
};

/// A bare transport session of the benchmarks' server.
class RawTransport final : public Road
{
public:
    RawTransport()
    {
        using transport::ConnectionManagerEx;
        m_server = bench::startBenchServer(kServerSpinMicros);
        ConnectionManagerEx::init(true);
        ConnectionManagerEx::setTcpTimeout(10000);
        m_session = ConnectionManagerEx::createUserSession(m_server->url().c_str(), "Demo", "bench",
                                                           bench::kBenchPassword, "bench");
        m_session->loadStationDescriptor();
        m_session->open("");
        m_session->subscribeMessageListener(m_counter.get());
    }
    ~RawTransport() override
    {
        using transport::ConnectionManagerEx;
        m_session->unsubscribeMessageListener(m_counter.get());
        m_session->close();
        ConnectionManagerEx::freeUserSession(m_session);
        m_session->release();
        ConnectionManagerEx::fullFinalize();
    }

private:
    transport::IUserSession *m_session = nullptr;
    Ref<FrameCounter> m_counter = makeRef<FrameCounter>(arrivals);
};

sim::SimData sampleData() { return sim::SimData::load(sim::sampleDataDirectory() + "/sample.sim"); }

void addOffer(sim::SimData &data, const std::string &name, const std::string &contractCurrency, int type,
              double bid)
{
    const std::string id = std::to_string(data.offers.size() + 1);
    data.instruments.push_back({name,
                                {{"id", id},
                                 {"precision", "5"},
                                 {"pip", "0.0001"},
                                 {"contract_currency", contractCurrency},
                                 {"price_stream", "Default"},
                                 {"trading_status", "T"},
                                 {"type", std::to_string(type)},
                                 {"base_unit_size", type == 1 ? "1000" : "1"}}});
    data.offers.push_back({id, {{"instrument", name}, {"bid", std::to_string(bid)}, {"ask", std::to_string(bid * 1.0001)}}});
}

/// The sample data with 300 offers: every pair of 20 currencies and 110 CFDs.
sim::SimData wideSampleData()
{
    sim::SimData data = sampleData();
    const std::vector<std::string> currencies = {"EUR", "USD", "GBP", "JPY", "CHF", "AUD", "CAD",
                                                 "NZD", "SEK", "NOK", "DKK", "PLN", "HUF", "CZK",
                                                 "TRY", "ZAR", "MXN", "SGD", "HKD", "CNH"};
    for (std::size_t i = 0; i < currencies.size(); ++i) {
        for (std::size_t j = i + 1; j < currencies.size(); ++j) {
            const std::string name = currencies[i] + "/" + currencies[j];
            if (name != "EUR/USD" && name != "USD/JPY")
                addOffer(data, name, currencies[i], 1, 1.0 + 0.01 * static_cast<double>(data.offers.size()));
        }
    }
    const std::vector<std::string> cfdCurrencies = {"USD", "EUR", "GBP", "JPY", "AUD"};
    for (int i = 0; data.offers.size() < 300; ++i)
        addOffer(data, "CFD" + std::to_string(i), cfdCurrencies[i % cfdCurrencies.size()], 2, 100.0 + i);
    return data;
}

/// The library logged in to the given data with its table manager; the host listens to
/// the offers table's changes.
class LibraryRoad final : public Road
{
public:
    explicit LibraryRoad(sim::SimData data)
    {
        sim::SimServer::Options options;
        options.logMessages = false;
        options.ioSpinMicros = kServerSpinMicros;
        m_server = std::make_unique<sim::SimServer>(std::move(data), options);
        m_server->start();
        const sim::SampleLogin demo = sim::sampleLogin("demo");
        m_session->subscribeSessionStatus(m_status.get());
        m_session->useTableManager(Yes, nullptr);
        m_session->login(demo.user.c_str(), demo.password.c_str(), m_server->url().c_str(), demo.connection.c_str());
        m_status->waitFor(Connected);
        const auto manager = Ref<IZTGTableManager>::adopt(m_session->getTableManager());
        m_offers = manager ? Ref<IZTGTable>::adopt(manager->getTable(Offers)) : nullptr;
        if (m_offers)
            m_offers->subscribeUpdate(Update, m_changes.get());
    }
    ~LibraryRoad() override
    {
        if (m_offers)
            m_offers->unsubscribeUpdate(Update, m_changes.get());
        m_offers = nullptr;
        m_session->logout();
        m_status->waitFor(Disconnected);
        m_session->unsubscribeSessionStatus(m_status.get());
    }
    bool ready(int offers)
    {
        return m_offers && m_offers->getStatus() == Refreshed && m_offers->size() == offers;
    }

private:
    Ref<IZTGSession> m_session = Ref<IZTGSession>::adopt(CZTGTransport::createSession());
    Ref<StatusWaiter> m_status = makeRef<StatusWaiter>();
    Ref<OfferChanges> m_changes = makeRef<OfferChanges>(arrivals);
    Ref<IZTGTable> m_offers;
};

void bursts(benchmark::State &state, Road &road)
{
    std::string burst;
    for (int i = 0; i < kBurst; ++i)
        burst += offerUpdateFrame(i);
    road.arrivals.reset(0);
    long sent = 0;
    for (auto _ : state) {
        road.server().sendRaw(sim::SimTarget::trading(), burst);
        sent += kBurst;
        if (!road.arrivals.waitFor(sent)) {
            state.SkipWithError("updates were lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

/// How the sending thread waits for the next send time.
enum class Pacing
{
    Spinning,
    Sleeping
};

template <Pacing pacing>
void pacedBy(benchmark::State &state, Road &road)
{
    std::vector<std::string> frames;
    for (int i = 0; i < 2; ++i)
        frames.push_back(offerUpdateFrame(i));
    std::vector<double> latencies;
    for (auto _ : state) {
        road.arrivals.reset(kPacedUpdates);
        std::vector<Clock::time_point> sentAt(kPacedUpdates);
        Clock::time_point next = Clock::now();
        for (int i = 0; i < kPacedUpdates; ++i) {
            if (pacing == Pacing::Sleeping)
                std::this_thread::sleep_until(next);
            while (Clock::now() < next) {
            }
            sentAt[i] = Clock::now();
            road.server().sendRaw(sim::SimTarget::trading(), frames[i % 2]);
            next += kPacedEvery;
        }
        if (!road.arrivals.waitFor(kPacedUpdates)) {
            state.SkipWithError("updates were lost");
            return;
        }
        for (int i = 0; i < kPacedUpdates; ++i)
            latencies.push_back(std::chrono::duration<double, std::micro>(road.arrivals.times()[i] - sentAt[i]).count());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(share * latencies.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.SetItemsProcessed(state.iterations() * kPacedUpdates);
}

void paced(benchmark::State &state, Road &road) { pacedBy<Pacing::Spinning>(state, road); }
void pacedSleeping(benchmark::State &state, Road &road) { pacedBy<Pacing::Sleeping>(state, road); }

template <void (*run)(benchmark::State &, Road &)>
void overRawTransport(benchmark::State &state)
{
    RawTransport road;
    run(state, road);
}

template <void (*run)(benchmark::State &, Road &), sim::SimData (*data)() = sampleData>
void overTheLibrary(benchmark::State &state)
{
    sim::SimData served = data();
    const int offers = static_cast<int>(served.offers.size());
    LibraryRoad road(std::move(served));
    if (!road.ready(offers)) {
        state.SkipWithError("the login's offers did not load");
        return;
    }
    run(state, road);
}

BENCHMARK(overRawTransport<bursts>)->Name("RawFrames/Burst")->UseRealTime();
BENCHMARK(overRawTransport<paced>)->Name("RawFrames/Paced")->UseRealTime()->Iterations(1);
BENCHMARK(overTheLibrary<bursts>)->Name("OfferPushes/Burst")->UseRealTime();
BENCHMARK(overTheLibrary<paced>)->Name("OfferPushes/Paced")->UseRealTime()->Iterations(1);
BENCHMARK(overTheLibrary<bursts, wideSampleData>)->Name("WideOfferPushes/Burst")->UseRealTime();
BENCHMARK(overTheLibrary<paced, wideSampleData>)->Name("WideOfferPushes/Paced")->UseRealTime()->Iterations(1);
BENCHMARK(overRawTransport<pacedSleeping>)->Name("RawFrames/PacedSleeping")->UseRealTime()->Iterations(1);
BENCHMARK(overTheLibrary<pacedSleeping>)->Name("OfferPushes/PacedSleeping")->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
