// A value search on an indexed text column of a 100,000-row trades table beside a linear
// scan of the same rows that reads the same column's cell of each row, in interleaved
// rounds. Both give every row whose AccountID is one of 50 accounts (2,000 rows); items
// are rows examined. The one-off index build (the first search on a fresh table) is
// timed apart, as "index-build".
#include "ComparisonReporter.h"
#include "common/EventLock.h"
#include "tables/generic/GenericTables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace ztg;

constexpr int kRows = 100000;
constexpr int kAccounts = 50;
constexpr int kRounds = 3;
constexpr const char *kColumn = "AccountID";
// Must be an ID that makeTrade produces: 1000000 + 17 belongs to rows 17, 67, 117 and so on.
const std::string kAccount = "1000017";

Ref<TradeRow> makeTrade(int i)
{
    auto record = std::make_unique<TradeData>();
    record->TradeID = std::to_string(100000000 + i);
    record->AccountID = std::to_string(1000000 + i % kAccounts);
    record->OfferID = std::to_string(i % 200 + 1);
    record->Amount = 10000;
    record->BuySell = i % 2 ? "B" : "S";
    record->OpenRate = 1.0812;
    return makeRef<TradeRow>(std::move(record), false);
}

Ref<GenericTradesTable> filledTable()
{
    Ref<GenericTradesTable> table = makeRef<GenericTradesTable>(nullptr);
    // The Ref from makeTrade is a temporary that ends with the statement, so this function keeps
    // no row itself.
    for (int i = 0; i < kRows; ++i)
        table->addRow(makeTrade(i).get());
    return table;
}

// Counts the matches by calling the table until it returns false. The iterator carries the
// position from call to call, so each search needs a fresh one.
int indexedSearch(GenericTradesTable &table)
{
    int found = 0;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    while (table.getNextGenericRowByColumnValue(kColumn, kAccount.c_str(), iterator, row)) {
        ++found;
        // Every row handed out carries a reference; without this release a search would leak 2,000
        // of them.
        row->release();
    }
    return found;
}

int columnPosition(GenericTradesTable &table)
{
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(table.getColumns());
    for (int i = 0; i < columns->size(); ++i) {
        // The temporary Ref lives until the whole comparison is done, which keeps the column alive
        // while its ID is read.
        if (std::strcmp(Ref<IZTGTableColumn>::adopt(columns->get(i))->getID(), kColumn) == 0)
            return i;
    }
    return -1;
}

// Visits every row and compares the cell itself. column must be the position of a text column,
// since the cell's untyped pointer is read as a C string.
int linearScan(GenericTradesTable &table, int column)
{
    int found = 0;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    while (table.getNextGenericRow(iterator, row)) {
        if (std::strcmp(static_cast<const char *>(row->getCell(column)), kAccount.c_str()) == 0)
            ++found;
        // Released only after the comparison, as the cell's text may belong to the row.
        row->release();
    }
    return found;
}

// Filled on the first call and kept until the program ends. main makes that call before any
// benchmark runs, so neither side is charged for filling or indexing.
GenericTradesTable &sharedTable()
{
    static const Ref<GenericTradesTable> table = [] {
        Ref<GenericTradesTable> filled = filledTable();
        indexedSearch(*filled); // builds the index once, outside the timed runs
        return filled;
    }();
    return *table;
}

void searchIndexed(benchmark::State &state)
{
    GenericTradesTable &table = sharedTable();
    for (auto _ : state) {
        const int found = indexedSearch(table);
        if (found != kRows / kAccounts)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(found);
    }
    // The search is credited with all 100,000 rows although it returns only 2,000, which makes its
    // items per second comparable with the scan's.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void scanLinearly(benchmark::State &state)
{
    GenericTradesTable &table = sharedTable();
    const int column = columnPosition(table);
    for (auto _ : state) {
        const int found = linearScan(table, column);
        if (found != kRows / kAccounts)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Each iteration needs a new table, because only the first search builds the index. The timed part
// is that build plus the walk over its 2,000 matches.
void buildIndex(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Ref<GenericTradesTable> table = filledTable();
        state.ResumeTiming();
        benchmark::DoNotOptimize(indexedSearch(*table));
        state.PauseTiming();
        // Dropped while the timer is paused; left to the end of the loop body, freeing the rows
        // would be timed.
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

int main(int argc, char **argv)
{
    ztg::adoptSharedEventLock();
    sharedTable();
    // Benchmarks run in the order of registration, so registering one of each per round alternates
    // search and scan.
    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("search/ztg" + suffix).c_str(), searchIndexed)->MinTime(0.3);
        benchmark::RegisterBenchmark(("search/scan" + suffix).c_str(), scanLinearly)->MinTime(0.3);
    }
    // The count is fixed because filling is untimed: a count chosen by measured time could demand
    // many slow refills.
    benchmark::RegisterBenchmark("index-build", buildIndex)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary("scan items/s");
    benchmark::Shutdown();
    return 0;
}
