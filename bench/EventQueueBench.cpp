// The row event queue against TBB's concurrent_bounded_queue (capacity 1,025, the same
// bound): one thread pushes 1,000,000 rows, one drains them with popWait. Both sides do
// the same reference work: the push takes a reference on the row (the queue's), the
// drain releases it. Our queue refuses a push when full, so its pusher yields and tries
// again; TBB's push waits. Runs are interleaved over rounds; the summary gives the median
// throughput of each and the ratio ztg / tbb.
#include "BenchRow.h"
#include "ComparisonReporter.h"
#include "common/EventLock.h"
#include "common/queues/ConcurrentQueue.h"

#include <benchmark/benchmark.h>
#include <tbb/concurrent_queue.h>

#include <string>
#include <thread>

namespace {

constexpr int kRows = 1000000;
constexpr int kRounds = 5;

BenchRow *row()
{
    static BenchRow *s_row = new BenchRow; // one row, pushed again and again
    return s_row;
}

void runZtg(benchmark::State &state)
{
    for (auto _ : state) {
        ztg::UpdateEventQueue queue(Offers, Insert, false, nullptr);
        std::thread drainer([&] {
            for (int i = 0; i < kRows; ++i) {
                IZTGRow *taken = nullptr;
                queue.popWait(taken);
                taken->release();
            }
        });
        for (int i = 0; i < kRows; ++i) {
            while (!queue.push(row()))
                std::this_thread::yield();
        }
        drainer.join();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void runTbb(benchmark::State &state)
{
    for (auto _ : state) {
        tbb::concurrent_bounded_queue<IZTGRow *> queue;
        queue.set_capacity(1025);
        std::thread drainer([&] {
            for (int i = 0; i < kRows; ++i) {
                IZTGRow *taken = nullptr;
                queue.pop(taken);
                taken->release();
            }
        });
        for (int i = 0; i < kRows; ++i) {
            row()->addRef();
            queue.push(row());
        }
        drainer.join();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

int main(int argc, char **argv)
{
    ztg::allocateThreadEventLockSlot();
    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("push1M/ztg" + suffix).c_str(), runZtg)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark(("push1M/tbb" + suffix).c_str(), runTbb)->UseRealTime()->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary("tbb items/s");
    benchmark::Shutdown();
    return 0;
}
