// ConcurrentHashMap against TBB's concurrent_hash_map on the row-store workloads:
//  - find-heavy: 90% find, 10% insert-or-replace;
//  - update-heavy: 50% find, 50% insert-or-replace;
// with 1, 4 and 8 threads over 100,000 offer-id-like keys ("1" .. "100000"), all present.
// Each load runs twice: with the key's text written into a buffer of the thread (the key
// itself is never a cache miss), and with the key read from a prebuilt table of texts, as a
// caller that looks up ids it holds elsewhere does (the key's line may be a miss too).
// The runs of both maps are interleaved, in several rounds, since this machine's speed
// drifts; the summary gives the median throughput of each, the ratio ztg / tbb and its
// range over the rounds.
#include "common/ConcurrentHashMap.h"

#include "ComparisonReporter.h"

#include <benchmark/benchmark.h>
#include <tbb/concurrent_hash_map.h>

#include <algorithm>
#include <utility>
#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr int kKeyCount = 100000;
constexpr int kRounds = 5;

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

/// Where an operation's key comes from.
enum class KeySource
{
    Generated, // written into the thread's buffer
    Table      // read from keys(), a table in memory
};

template <KeySource Source>
struct ZtgOps
{
    ZtgMap &map = ztgMap();
    char buffer[16] = {};
    const char *key = buffer;

    void setKey(uint64_t n)
    {
        if constexpr (Source == KeySource::Table)
            key = keys()[n].c_str();
        else
            writeKey(buffer, n);
    }
    bool find(uint64_t &out) { return map.find(key, out); }
    void put(uint64_t value) { map.insertOrAssign(key, value); }
};

template <KeySource Source>
struct TbbOps
{
    TbbMap &map = tbbMap();
    std::string buffer;
    const std::string *key = &buffer;

    void setKey(uint64_t n)
    {
        if constexpr (Source == KeySource::Table) {
            key = &keys()[n];
        } else {
            char text[16];
            buffer.assign(text, writeKey(text, n));
        }
    }
    bool find(uint64_t &out)
    {
        TbbMap::const_accessor accessor;
        if (!map.find(accessor, *key))
            return false;
        out = accessor->second;
        return true;
    }
    void put(uint64_t value)
    {
        TbbMap::accessor accessor;
        map.insert(accessor, *key);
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

} // namespace

int main(int argc, char **argv)
{
    ztgMap();
    tbbMap();
    using Run = void (*)(benchmark::State &, int);
    const struct
    {
        const char *name;
        int findPercent;
        Run ztg, tbb;
    } loads[] = {
        {"find90", 90, runMix<ZtgOps<KeySource::Generated>>, runMix<TbbOps<KeySource::Generated>>},
        {"update50", 50, runMix<ZtgOps<KeySource::Generated>>, runMix<TbbOps<KeySource::Generated>>},
        {"find90-table", 90, runMix<ZtgOps<KeySource::Table>>, runMix<TbbOps<KeySource::Table>>},
        {"update50-table", 50, runMix<ZtgOps<KeySource::Table>>, runMix<TbbOps<KeySource::Table>>},
    };
    for (int round = 1; round <= kRounds; ++round) {
        for (int threads : {1, 4, 8}) {
            for (const auto &load : loads) {
                const std::string suffix = "/round:" + std::to_string(round);
                for (const auto &[side, run] : {std::pair{"/ztg", load.ztg}, std::pair{"/tbb", load.tbb}})
                    benchmark::RegisterBenchmark((std::string(load.name) + side + suffix).c_str(),
                                                 [run, p = load.findPercent](benchmark::State &s) { run(s, p); })
                        ->Threads(threads)
                        ->UseRealTime()
                        ->MinTime(0.3);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary("tbb items/s");
    benchmark::Shutdown();
    return 0;
}
