// ConcurrentHashMap against TBB's concurrent_hash_map on the row-store workloads:
//  - find-heavy: 90% find, 10% insert-or-replace;
//  - update-heavy: 50% find, 50% insert-or-replace;
// with 1, 4 and 8 threads over 100,000 offer-id-like keys ("1" .. "100000"), all present.
// Each operation writes its key's text into a buffer of the thread, as a caller holds the
// row id of the message it has just parsed, so the key itself is never a cache miss.
// The runs of both maps are interleaved, in several rounds, since this machine's speed
// drifts; the summary gives the median throughput of each and the ratio ztg / tbb.
#include "common/ConcurrentHashMap.h"

#include <benchmark/benchmark.h>
#include <tbb/concurrent_hash_map.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kKeyCount = 100000;
constexpr int kRounds = 3;

const std::vector<std::string> &keys()
{
    static const std::vector<std::string> s_keys = [] {
        std::vector<std::string> all;
        for (int i = 1; i <= kKeyCount; ++i)
            all.push_back(std::to_string(i));
        return all;
    }();
    return s_keys;
}

using ZtgMap = ztg::ConcurrentHashMap<ztg::CStringKey, uint64_t>;
using TbbMap = tbb::concurrent_hash_map<std::string, uint64_t>;

ZtgMap &ztgMap()
{
    static ZtgMap *s_map = [] {
        static ZtgMap map;
        for (std::size_t i = 0; i < keys().size(); ++i)
            map.insert(keys()[i].c_str(), i);
        return &map;
    }();
    return *s_map;
}

TbbMap &tbbMap()
{
    static TbbMap *s_map = [] {
        static TbbMap map;
        for (std::size_t i = 0; i < keys().size(); ++i)
            map.insert({keys()[i], i});
        return &map;
    }();
    return *s_map;
}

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

// The text of key number n (0-based), as keys() holds it.
std::size_t writeKey(char (&buffer)[16], uint64_t n)
{
    const auto end = std::to_chars(buffer, buffer + 15, n + 1).ptr;
    *end = '\0';
    return static_cast<std::size_t>(end - buffer);
}

struct ZtgOps
{
    ZtgMap &map = ztgMap();
    char key[16] = {};

    void setKey(uint64_t n) { writeKey(key, n); }
    bool find(uint64_t &out) { return map.find(key, out); }
    void put(uint64_t value) { map.insertOrAssign(key, value); }
};

struct TbbOps
{
    TbbMap &map = tbbMap();
    std::string key;

    void setKey(uint64_t n)
    {
        char buffer[16];
        key.assign(buffer, writeKey(buffer, n));
    }
    bool find(uint64_t &out)
    {
        TbbMap::const_accessor accessor;
        if (!map.find(accessor, key))
            return false;
        out = accessor->second;
        return true;
    }
    void put(uint64_t value)
    {
        TbbMap::accessor accessor;
        map.insert(accessor, key);
        accessor->second = value;
    }
};

template <class Ops>
void runMix(benchmark::State &state, int findPercent)
{
    Ops ops;
    Xorshift random{0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(state.thread_index() + 1)};
    uint64_t sink = 0;
    uint64_t misses = 0;
    for (auto _ : state) {
        const uint64_t r = random.next();
        ops.setKey((r >> 8) % kKeyCount);
        if (static_cast<int>(r % 100) < findPercent) {
            uint64_t value = 0;
            misses += ops.find(value) ? 0 : 1;
            sink += value;
        } else {
            ops.put(r);
        }
    }
    if (misses != 0)
        state.SkipWithError("a present key was not found");
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
}

struct Result
{
    std::vector<double> ztg, tbb;
};

// Collects the throughput of every run for the summary, and prints as usual.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.benchmark_name();
            const auto items = run.counters.find("items_per_second");
            if (items == run.counters.end())
                continue;
            const bool ours = name.find("/ztg/") != std::string::npos;
            const std::string load = name.substr(0, name.find('/'));
            Result &result = results[{load, static_cast<int>(run.threads)}];
            (ours ? result.ztg : result.tbb).push_back(static_cast<double>(items->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::tuple<std::string, int>, Result> results;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    ztgMap();
    tbbMap();
    const struct
    {
        const char *name;
        int findPercent;
    } loads[] = {{"find90", 90}, {"update50", 50}};
    for (int round = 1; round <= kRounds; ++round) {
        for (int threads : {1, 4, 8}) {
            for (const auto &load : loads) {
                const std::string suffix = "/round:" + std::to_string(round);
                benchmark::RegisterBenchmark((std::string(load.name) + "/ztg" + suffix).c_str(),
                                             [p = load.findPercent](benchmark::State &s) { runMix<ZtgOps>(s, p); })
                    ->Threads(threads)
                    ->UseRealTime()
                    ->MinTime(0.3);
                benchmark::RegisterBenchmark((std::string(load.name) + "/tbb" + suffix).c_str(),
                                             [p = load.findPercent](benchmark::State &s) { runMix<TbbOps>(s, p); })
                    ->Threads(threads)
                    ->UseRealTime()
                    ->MinTime(0.3);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-10s %7s %16s %16s %8s\n", "load", "threads", "ztg ops/s", "tbb ops/s", "ztg/tbb");
    for (const auto &[key, result] : reporter.results) {
        const double ours = median(result.ztg), theirs = median(result.tbb);
        std::printf("%-10s %7d %16.0f %16.0f %8.2f\n", std::get<0>(key).c_str(), std::get<1>(key), ours, theirs,
                    theirs > 0 ? ours / theirs : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
