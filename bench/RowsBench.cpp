// Rows of the two largest tables as a table holds them: 100,000 offer rows and 100,000
// trade rows with field texts of realistic lengths.
//  - RowHeapBytes: heap bytes per row (row object, record, texts), counted by this
//    program's operator new: requested bytes and what malloc reserved for them. Goals:
//    offer <= 512 B, trade <= 1 KiB.
//  - CellAccess: getCell over every column of every row beside every typed getter of the
//    same rows, both through the exported interface, interleaved in each iteration; ns
//    per cell of each and their ratio (no goal).
#include "records/rows/OfferRow.h"
#include "records/rows/TradeRow.h"

#include "HeapCounting.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>


namespace {

using namespace ztg;

constexpr int kRows = 100000;
constexpr const char *kInstruments[] = {"EUR/USD", "USD/JPY", "GBP/USD", "XAU/USD", "US30", "GER30", "AUD/CAD"};

// Pads value on the left with the digit 1 up to width characters; a longer number comes back
// whole. digits(42, 10) gives "1111111142". The result fixes a field's length, not its uniqueness:
// 1 and 11 at width 9 both give nine ones.
std::string digits(long long value, int width)
{
    std::string text = std::to_string(value);
    // The comparison is made in int first because width - text.size() is unsigned: a number longer
    // than width would wrap round to a huge padding length.
    return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '1') + text;
}

// Fills a record for row number i and hands it to a new row. The result depends on i alone, so
// repeated runs build the same rows. Fields not set here keep whatever the record starts with.
Ref<OfferRow> makeOffer(int i)
{
    auto record = std::make_unique<OfferData>();
    OfferData &r = *record;
    r.OfferID = std::to_string(i + 1);
    // The 7 is the length of kInstruments; a changed list needs the same change here and in
    // makeTrade, or the index leaves the array or skips names.
    r.Instrument = kInstruments[i % 7];
    r.QuoteID = digits(i, 10);
    // Over the 100,000 rows the bid climbs from 1.08 to 1.0899999, which keeps it between the low
    // and high set below.
    r.Bid = r.RawBid = 1.08 + i * 1e-7;
    r.Ask = r.RawAsk = r.Bid + 0.0002;
    r.Low = r.RawLow = 1.07;
    r.High = r.RawHigh = 1.09;
    r.Volume = 1000;
    r.Time = 46017.5;
    r.BidTradable = "T";
    r.AskTradable = "T";
    r.SellInterest = -0.5;
    r.BuyInterest = 0.1;
    r.ContractCurrency = "EUR";
    r.Digits = 5;
    r.PointSize = 0.0001;
    r.SubscriptionStatus = "T";
    r.ContractMultiplier = 1;
    r.TradingStatus = "O";
    r.ValueDate = "20261230";
    r.PriceStreamName = "Default";
    // Bid and ask take the even and odd number of a pair: row 5 gets 10 and 11, padded to
    // "1111111110" and "1111111111".
    r.BidID = digits(2 * i, 10);
    r.AskID = digits(2 * i + 1, 10);
    r.PipCost = 10;
    // Ownership of the record passes to the row here, so r is not used past this point.
    return makeRef<OfferRow>(std::move(record), false);
}

// Trade counterpart of makeOffer. The lengths of the texts matter more than their values, since
// rowHeapBytes measures what they cost; shortening one changes the reported figure.
Ref<TradeRow> makeTrade(int i)
{
    auto record = std::make_unique<TradeData>();
    TradeData &r = *record;
    r.TradeID = digits(i, 9);
    // Trades are spread over 50 accounts. Row 53 gets account 3, so its ID is "1111113" and its
    // name, one character longer, "01111113".
    r.AccountID = digits(i % 50, 7);
    r.AccountName = std::string("0").append(digits(i % 50, 7));
    r.AccountKind = "32";
    r.OfferID = std::to_string(i % 200 + 1);
    r.Amount = 10000;
    r.BuySell = i % 2 ? "B" : "S";
    r.OpenRate = 1.0812;
    r.OpenTime = 46017.25;
    r.OpenQuoteID = digits(i, 10);
    r.OpenOrderID = digits(i + 7, 9);
    // The six-character prefix and 14 digits make a text of 20 characters, the longest ID in this
    // record.
    r.OpenOrderReqID = std::string("U10D1_").append(digits(i, 14));
    r.OpenOrderRequestTXT = "strategy-1";
    r.ValueDate = "20261230";
    r.Parties = "TRADER=7;BROKER=ZTG-01";
    r.PL = 12.5;
    r.Close = 1.0825;
    r.StopOrderID = digits(i + 11, 9);
    r.LimitOrderID = digits(i + 13, 9);
    r.Instrument = kInstruments[i % 7];
    return makeRef<TradeRow>(std::move(record), false);
}

// Builds all rows inside a counting window and divides the totals by the row count. The counters
// are globals, so they are zeroed at the start of each iteration, and nothing unrelated to the
// rows should allocate while g_counting is true.
template <class Row, class Make>
void rowHeapBytes(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        std::vector<Ref<Row>> rows;
        // Reserving before the window opens keeps the vector's own array out of the figures and
        // prevents push_back from reallocating while rows are counted.
        rows.reserve(kRows);
        g_requestedBytes = 0;
        g_reservedBytes = 0;
        g_counting = true;
        for (int i = 0; i < kRows; ++i)
            rows.push_back(make(i));
        // Counting stops before the results are stored, because state.counters is a map with
        // string keys and its insertions allocate too.
        g_counting = false;
        // The cast keeps the fraction: 40,050,000 bytes over 100,000 rows is 400.5. The value is
        // assigned rather than added, so a further iteration would replace it.
        state.counters["requested_bytes_per_row"] = static_cast<double>(g_requestedBytes) / kRows;
        state.counters["malloc_bytes_per_row"] = static_cast<double>(g_reservedBytes) / kRows;
    }
}

void BM_OfferRowHeapBytes(benchmark::State &state) { rowHeapBytes<OfferRow>(state, makeOffer); }
void BM_TradeRowHeapBytes(benchmark::State &state) { rowHeapBytes<TradeRow>(state, makeTrade); }

// Reads 34 values through the interface. cellAccess divides the time of this pass by rows times
// columns, so the list should hold one getter per column; a new column needs its getter here for
// the ratio to stay fair. DoNotOptimize keeps the compiler from dropping calls whose results go
// unused.
void readEveryGetter(IZTGOfferTableRow2 &row)
{
    benchmark::DoNotOptimize(row.getOfferID());
    benchmark::DoNotOptimize(row.getInstrument());
    benchmark::DoNotOptimize(row.getQuoteID());
    benchmark::DoNotOptimize(row.getBid());
    benchmark::DoNotOptimize(row.getAsk());
    benchmark::DoNotOptimize(row.getLow());
    benchmark::DoNotOptimize(row.getHigh());
    benchmark::DoNotOptimize(row.getVolume());
    benchmark::DoNotOptimize(row.getTime());
    benchmark::DoNotOptimize(row.getBidTradable());
    benchmark::DoNotOptimize(row.getAskTradable());
    benchmark::DoNotOptimize(row.getSellInterest());
    benchmark::DoNotOptimize(row.getBuyInterest());
    benchmark::DoNotOptimize(row.getContractCurrency());
    benchmark::DoNotOptimize(row.getDigits());
    benchmark::DoNotOptimize(row.getPointSize());
    benchmark::DoNotOptimize(row.getSubscriptionStatus());
    benchmark::DoNotOptimize(row.getInstrumentType());
    benchmark::DoNotOptimize(row.getContractMultiplier());
    benchmark::DoNotOptimize(row.getTradingStatus());
    benchmark::DoNotOptimize(row.getValueDate());
    benchmark::DoNotOptimize(row.getBidID());
    benchmark::DoNotOptimize(row.getAskID());
    benchmark::DoNotOptimize(row.getBidExpireDate());
    benchmark::DoNotOptimize(row.getAskExpireDate());
    benchmark::DoNotOptimize(row.getDividendSell());
    benchmark::DoNotOptimize(row.getDividendBuy());
    benchmark::DoNotOptimize(row.getPipCost());
    benchmark::DoNotOptimize(row.getBidChangeDirection());
    benchmark::DoNotOptimize(row.getAskChangeDirection());
    benchmark::DoNotOptimize(row.getHiChangeDirection());
    benchmark::DoNotOptimize(row.getLowChangeDirection());
    benchmark::DoNotOptimize(row.getDefaultSortOrder());
    benchmark::DoNotOptimize(row.getFractionalPipSize());
}

// Overload for trades, with 31 getters, picked in cellAccess by the type of the row. The same
// match between getters and columns applies.
void readEveryGetter(IZTGTradeTableRow &row)
{
    benchmark::DoNotOptimize(row.getTradeID());
    benchmark::DoNotOptimize(row.getAccountID());
    benchmark::DoNotOptimize(row.getAccountName());
    benchmark::DoNotOptimize(row.getAccountKind());
    benchmark::DoNotOptimize(row.getOfferID());
    benchmark::DoNotOptimize(row.getAmount());
    benchmark::DoNotOptimize(row.getBuySell());
    benchmark::DoNotOptimize(row.getOpenRate());
    benchmark::DoNotOptimize(row.getOpenTime());
    benchmark::DoNotOptimize(row.getOpenQuoteID());
    benchmark::DoNotOptimize(row.getOpenOrderID());
    benchmark::DoNotOptimize(row.getOpenOrderReqID());
    benchmark::DoNotOptimize(row.getOpenOrderRequestTXT());
    benchmark::DoNotOptimize(row.getCommission());
    benchmark::DoNotOptimize(row.getRolloverInterest());
    benchmark::DoNotOptimize(row.getTradeIDOrigin());
    benchmark::DoNotOptimize(row.getUsedMargin());
    benchmark::DoNotOptimize(row.getValueDate());
    benchmark::DoNotOptimize(row.getParties());
    benchmark::DoNotOptimize(row.getDividends());
    benchmark::DoNotOptimize(row.getPL());
    benchmark::DoNotOptimize(row.getGrossPL());
    benchmark::DoNotOptimize(row.getClose());
    benchmark::DoNotOptimize(row.getStop());
    benchmark::DoNotOptimize(row.getLimit());
    benchmark::DoNotOptimize(row.getStopOrderID());
    benchmark::DoNotOptimize(row.getLimitOrderID());
    benchmark::DoNotOptimize(row.getInstrument());
    benchmark::DoNotOptimize(row.getTrailRate());
    benchmark::DoNotOptimize(row.getTrailStep());
    benchmark::DoNotOptimize(row.getCloseCommission());
}

// Times two passes over the same rows in each iteration and sums them separately, so a slow spell
// of the machine tends to touch both sides. The library's own time for this benchmark covers both
// passes together; the counters set at the end tell them apart.
template <class Row, class Make>
void cellAccess(benchmark::State &state, Make make)
{
    std::vector<Ref<Row>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(make(i));
    // The first row's columns stand for those of every row, so there must be at least one row and
    // all must share one column set.
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(rows[0]->getColumns());
    const int columnCount = columns->size();
    using Clock = std::chrono::steady_clock;
    Clock::duration cellTime{}, getterTime{};
    long long cells = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const Ref<Row> &row : rows) {
            IZTGRow &generic = *row;
            for (int column = 0; column < columnCount; ++column)
                benchmark::DoNotOptimize(generic.getCell(column));
        }
        // One clock reading ends the first pass and starts the second. With start at 0, middle at
        // 30 ms and the end at 50 ms, cells get 30 ms and getters 20 ms.
        const Clock::time_point middle = Clock::now();
        for (const Ref<Row> &row : rows)
            readEveryGetter(*row);
        getterTime += Clock::now() - middle;
        cellTime += middle - start;
        // The total is long long because it grows quickly: with 34 columns an iteration adds 3.4
        // million, and an int would overflow at the 632nd.
        cells += static_cast<long long>(rows.size()) * columnCount;
    }
    // Both times are divided by the same cell count. For example, 34 ms over 3.4 million cells is
    // 10 ns; getters taking 6.8 ms give 2 ns and a ratio of 5.
    const double cellNs = std::chrono::duration<double, std::nano>(cellTime).count() / static_cast<double>(cells);
    const double getterNs = std::chrono::duration<double, std::nano>(getterTime).count() / static_cast<double>(cells);
    state.counters["getCell_ns_per_cell"] = cellNs;
    state.counters["getter_ns_per_cell"] = getterNs;
    state.counters["getCell_over_getter"] = cellNs / getterNs;
}

void BM_OfferCellAccess(benchmark::State &state) { cellAccess<OfferRow>(state, makeOffer); }
void BM_TradeCellAccess(benchmark::State &state) { cellAccess<TradeRow>(state, makeTrade); }

} // namespace

// The heap benchmarks report a count, not a speed, so one iteration is enough; the access
// benchmarks below leave the number of iterations to the library.
BENCHMARK(BM_OfferRowHeapBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradeRowHeapBytes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfferCellAccess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradeCellAccess)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
