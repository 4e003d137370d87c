// The row store against TBB's concurrent_hash_map holding the same rows, on a table
// update load: 50% insertRow (every id is present, so it replaces and fires changed),
// 25% findLocked + replaceLocked, 25% find, over 100,000 offer-id-like ids ("1" ..
// "100000"), with 1, 4 and 8 threads. A listener is connected to added, changed and
// deleted. The TBB side stores Ref<BenchRow> the same way and fires the same events
// (the same Cpp::Event objects, hence the same event lock) after releasing its accessor,
// so the two differ only in the map. Runs are interleaved over rounds, as this machine's
// speed drifts; the summary gives the median throughput of each and the ratio ztg / tbb.
#include "BenchRow.h"
#include "ComparisonReporter.h"
#include "common/EventLock.h"
#include "common/containers/RowStore.h"

#include <benchmark/benchmark.h>
#include <tbb/concurrent_hash_map.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

using ztg::Ref;

constexpr int kIdCount = 100000;
constexpr int kRounds = 3;

// What a table's events processor does at least: look at the row.
struct RowListener
{
    void onAdded(const char *, IZTGRow *row) { benchmark::DoNotOptimize(row->getTableType()); }
    void onChanged(const char *, IZTGRow *row, IZTGRow *previous)
    {
        benchmark::DoNotOptimize(row->getTableType() + previous->getTableType());
    }
    void onDeleted(const char *, IZTGRow *row) { benchmark::DoNotOptimize(row->getTableType()); }
};

RowListener g_listener;

void listen(ztg::RowStoreEvents &events)
{
    events.added.connect(events.receivers, &g_listener, &RowListener::onAdded);
    events.changed.connect(events.receivers, &g_listener, &RowListener::onChanged);
    events.deleted.connect(events.receivers, &g_listener, &RowListener::onDeleted);
}

Ref<BenchRow> newRow() { return Ref<BenchRow>::adopt(new BenchRow); }

std::size_t writeId(char (&buffer)[16], uint64_t n)
{
    const auto end = std::to_chars(buffer, buffer + 15, n + 1).ptr;
    *end = '\0';
    return static_cast<std::size_t>(end - buffer);
}

using Store = ztg::RowStore<BenchRow>;

Store &store()
{
    static Store *s_store = [] {
        static Store built;
        listen(built.events());
        char id[16];
        for (int i = 0; i < kIdCount; ++i) {
            writeId(id, static_cast<uint64_t>(i));
            built.insertRow(id, newRow());
        }
        return &built;
    }();
    return *s_store;
}

// TBB's map as a row store: the same references, the same events.
class TbbRowStore
{
public:
    using Map = tbb::concurrent_hash_map<std::string, Ref<BenchRow>>;

    TbbRowStore() { listen(m_events); }

    void insertRow(const std::string &id, Ref<BenchRow> row)
    {
        const Ref<BenchRow> announced = row;
        Ref<BenchRow> previous;
        bool added;
        {
            Map::accessor accessor;
            added = m_rows.insert(accessor, id);
            previous = std::exchange(accessor->second, std::move(row));
        }
        if (added)
            m_events.added.fire(id.c_str(), announced.get());
        else
            m_events.changed.fire(id.c_str(), announced.get(), previous.get());
    }

    void replace(const std::string &id, Ref<BenchRow> row)
    {
        const Ref<BenchRow> announced = row;
        Ref<BenchRow> previous;
        {
            Map::accessor accessor;
            if (!m_rows.find(accessor, id))
                return;
            Ref<BenchRow> found = accessor->second; // what findLocked hands out
            previous = std::exchange(accessor->second, std::move(row));
        }
        m_events.changed.fire(id.c_str(), announced.get(), previous.get());
    }

    bool find(const std::string &id, Ref<BenchRow> &row) const
    {
        Map::const_accessor accessor;
        if (!m_rows.find(accessor, id))
            return false;
        row = accessor->second;
        return true;
    }

private:
    ztg::RowStoreEvents m_events;
    Map m_rows;
};

TbbRowStore &tbbStore()
{
    static TbbRowStore *s_store = [] {
        static TbbRowStore built;
        char id[16];
        for (int i = 0; i < kIdCount; ++i)
            built.insertRow(std::string(id, writeId(id, static_cast<uint64_t>(i))), newRow());
        return &built;
    }();
    return *s_store;
}

struct ZtgOps
{
    Store &rows = store();
    char id[16] = {};

    void setId(uint64_t n) { writeId(id, n); }
    void insert(Ref<BenchRow> row) { rows.insertRow(id, std::move(row)); }
    void replace(Ref<BenchRow> row)
    {
        Ref<BenchRow> found;
        if (Store::HeldRow held = rows.findLocked(id, found))
            rows.replaceLocked(std::move(held), std::move(row));
    }
    bool find(Ref<BenchRow> &row) { return rows.find(id, row); }
};

struct TbbOps
{
    TbbRowStore &rows = tbbStore();
    std::string id;

    void setId(uint64_t n)
    {
        char buffer[16];
        id.assign(buffer, writeId(buffer, n));
    }
    void insert(Ref<BenchRow> row) { rows.insertRow(id, std::move(row)); }
    void replace(Ref<BenchRow> row) { rows.replace(id, std::move(row)); }
    bool find(Ref<BenchRow> &row) { return rows.find(id, row); }
};

struct Xorshift
{
    uint64_t state;
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

template <class Ops>
void runUpdates(benchmark::State &state)
{
    Ops ops;
    Xorshift random{0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(state.thread_index() + 1)};
    uint64_t misses = 0;
    for (auto _ : state) {
        const uint64_t r = random.next();
        ops.setId((r >> 8) % kIdCount);
        switch (r % 4) {
        case 0:
        case 1:
            ops.insert(newRow()); // as a parser hands a new row in
            break;
        case 2:
            ops.replace(newRow());
            break;
        default:
            Ref<BenchRow> row;
            misses += ops.find(row) ? 0 : 1;
        }
    }
    if (misses != 0)
        state.SkipWithError("a present id was not found");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // Every thread's events under one lock, as the tables have them.
    ztg::adoptSharedEventLock();
    store();
    tbbStore();
    for (int round = 1; round <= kRounds; ++round) {
        for (int threads : {1, 4, 8}) {
            const std::string suffix = "/round:" + std::to_string(round);
            benchmark::RegisterBenchmark(("updates/ztg" + suffix).c_str(), runUpdates<ZtgOps>)
                ->Threads(threads)
                ->UseRealTime()
                ->MinTime(0.3);
            benchmark::RegisterBenchmark(("updates/tbb" + suffix).c_str(), runUpdates<TbbOps>)
                ->Threads(threads)
                ->UseRealTime()
                ->MinTime(0.3);
        }
    }
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary("tbb items/s");
    benchmark::Shutdown();
    return 0;
}
