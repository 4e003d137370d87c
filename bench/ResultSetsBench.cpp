// The QEL result-set parsing, reported, never asserted:
//  - Tokenize: 10 MiB of 12-field offer lines (~93 bytes each) split by the tokenizer,
//    which copies each field into its own buffer, interleaved in each iteration with a
//    plain memchr line-then-field split of the same bytes in place; ms of each and
//    split/tokenizer (goal >= 1.0).
//  - TradesParser: a 100,000-row TRADE result set parsed into trade rows; ms per run
//    (goal <= 100 ms) and heap bytes per row, requested, counted by this program's
//    operator new over the whole parse (goal <= 1 KiB).
#include "protocols/responses/Response.h"
#include "records/parsers/RowSink.h"
#include "records/parsers/TableResponseParsing.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "records/resultsets/ITokenizerCallback.h"
#include "records/rows/TradeRow.h"

#include "HeapCounting.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>


namespace {

using namespace ztg;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

/// Counts fields and adds up their first bytes, so that neither split can be skipped.
class FieldCounter final : public ITokenizerCallback
{
public:
    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int) override { return true; }
    bool onRowEnd(int) override { return true; }
    bool onField(int, int, const char *text) override
    {
        ++fields;
        sum += static_cast<unsigned char>(text[0]);
        return true;
    }
    long fields = 0;
    long sum = 0;
};

std::string offerLines()
{
    std::string text;
    const std::string_view instruments[] = {"GBP/USD", "EUR/USD", "USD/JPY", "AUD/CAD"};
    for (long i = 0; text.size() < 10u * 1024 * 1024; ++i) {
        text += "OFFER;U;" + std::to_string(i % 400) + ";1.18264;1.18279;1.18301;1.18102;20240115103000;";
        text += std::to_string(100000 + i % 900000) + ";";
        text += instruments[i % 4];
        text += ";T;Y\n";
    }
    return text;
}

/// The same split done inline: memchr for the line, then memchr for each ";".
void plainSplit(char *text, size_t size, FieldCounter &counter)
{
    char *cursor = text;
    char *const end = text + size;
    while (cursor < end) {
        char *lineEnd = static_cast<char *>(std::memchr(cursor, '\n', end - cursor));
        if (!lineEnd)
            lineEnd = end;
        while (cursor < lineEnd) {
            char *fieldEnd = static_cast<char *>(std::memchr(cursor, ';', lineEnd - cursor));
            if (!fieldEnd)
                fieldEnd = lineEnd;
            ++counter.fields;
            counter.sum += static_cast<unsigned char>(cursor[0]);
            cursor = fieldEnd < lineEnd ? fieldEnd + 1 : lineEnd;
        }
        cursor = lineEnd + 1;
    }
}

void Tokenize(benchmark::State &state)
{
    const std::string text = offerLines();
    std::string inPlace = text;
    double tokenizerMs = 0;
    double splitMs = 0;
    for (auto _ : state) {
        FieldCounter byTokenizer;
        Clock::time_point start = Clock::now();
        CResultSetTokenizer(text.c_str()).tokenize(&byTokenizer);
        tokenizerMs += msSince(start);

        FieldCounter bySplit;
        start = Clock::now();
        plainSplit(inPlace.data(), inPlace.size(), bySplit);
        splitMs += msSince(start);
        benchmark::DoNotOptimize(byTokenizer.sum + bySplit.sum);
        if (byTokenizer.fields != bySplit.fields)
            state.SkipWithError("the two splits disagree");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tokenizer_ms"] = tokenizerMs / runs;
    state.counters["memchr_split_ms"] = splitMs / runs;
    state.counters["split_per_tokenizer"] = splitMs / tokenizerMs;
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations() * 2);
}
BENCHMARK(Tokenize)->Unit(benchmark::kMillisecond);

class TradeRows final : public RowSink<TradeRow>
{
public:
    bool takesReaderRows() const override { return false; }
    void addRow(Ref<TradeRow> row) override { rows.push_back(std::move(row)); }
    std::vector<Ref<TradeRow>> rows;
};

constexpr int kTradeRows = 100000;

std::string tradeResultSet()
{
    std::string text = "TRADE";
    for (int i = 0; i < kTradeRows; ++i) {
        const std::string id = std::to_string(41000000 + i);
        text += "\n" + id + ";x;x;x;" + std::to_string(2000 + i % 50) + ";Account " + std::to_string(i % 50) + ";" +
                std::to_string(1 + i % 40) + ";-1.25;-0.5;01152024103000;1.08512;Q" + id + ";B;" +
                std::to_string(1000 * (1 + i % 100)) + ";;;;;;;;32;O" + id + ";R" + id + ";;;;" + id +
                ";;;;;;0.12";
    }
    return text;
}

void TradesParserRows(benchmark::State &state)
{
    const std::string text = tradeResultSet();
    const Ref<Response> response = Ref<Response>::adopt(new Response("r", GetTrades, text.c_str()));
    long long bytes = 0;
    for (auto _ : state) {
        TradeRows rows;
        rows.rows.reserve(kTradeRows);
        g_requestedBytes = 0;
        g_counting = true;
        parseTradesTableResponse(response.get(), &rows);
        g_counting = false;
        bytes = g_requestedBytes;
        if (rows.rows.size() != static_cast<size_t>(kTradeRows))
            state.SkipWithError("rows lost");
        state.PauseTiming();
        rows.rows.clear();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_row"] = static_cast<double>(bytes) / kTradeRows;
}
BENCHMARK(TradesParserRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
