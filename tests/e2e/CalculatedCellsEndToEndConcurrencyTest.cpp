// A host thread reads every cell of the offer, trade and summary rows (every typed getter,
// getCell of every column with an atomic load of the column's type, isCellChanged), and
// the accounts' cells, while the library applies a hundred thousand price pushes of two
// offers over loopback; after the last push the calculated cells hold what the last
// prices give.
#include "IZTGOfferRow.h"
#include "IZTGSummaryRow.h"
#include "IZTGTableColumn.h"
#include "IZTGTradeRow.h"
#include "e2e/CurrencyMarketEndToEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

namespace ztg::test {
namespace {

// The pushes alternate between two offers, so each offer gets half of them. The count includes the
// two closing pushes that set the final prices.
constexpr int kPushes = 100000;
// 100000 pushes in batches of 1000 make 100 updates.
constexpr int kPushesPerUpdate = 1000; // the server sends a batch of rows in one update
constexpr double kTolerance = 1e-9;

// What the reads add up to, so that none of them is left out.
struct ReadTally
{
    double numbers = 0;
    std::size_t characters = 0;
    long flags = 0;

    // A value that is not finite counts as zero, since a single NaN would otherwise stay in the
    // sum for good.
    void add(double value) { numbers += std::isfinite(value) ? value : 0.0; }
    void add(int value) { numbers += value; }
    void add(bool value) { flags += value; }
    // Measuring the length reads the text up to its terminator, so the characters themselves are
    // touched and not just the pointer. The text must not be null.
    void add(const char *text) { characters += std::strlen(text); }
    template <class E>
        requires std::is_enum_v<E>
    void add(E value)
    {
        // For an enum this template is an exact match and is chosen over the implicit conversions
        // to int, double or bool; the cast then leads to the int overload.
        add(static_cast<int>(value));
    }
};

// How a host reads a number of a row the library is updating.
template <class T>
T atomicLoad(const void *cell)
{
    // std::atomic_ref needs a non-const object, hence the const_cast, though the cell is just
    // loaded. Relaxed order promises one whole value and nothing about other cells: a reader may
    // see a new bid beside an older pip cost. The load is free of a data race only if the writer
    // stores atomically too, and the cell must be aligned for T.
    return std::atomic_ref<T>(*static_cast<T *>(const_cast<void *>(cell))).load(std::memory_order_relaxed);
}

void readCells(IZTGRow &row, IZTGTableColumnCollection &columns, ReadTally &tally)
{
    for (int index = 0; index < columns.size(); ++index) {
        const Ref<IZTGTableColumn> column = Ref<IZTGTableColumn>::adopt(columns.get(index));
        // The changed flag is read before the null check, so columns without a cell are covered as
        // well.
        tally.add(row.isCellChanged(index));
        const void *cell = row.getCell(index);
        if (!cell)
            continue;
        // The column type decides how wide the load is. A string cell is the text itself, not a
        // pointer to it, so it goes to the tally without an atomic load.
        switch (column->getType()) {
        case Integer: tally.add(atomicLoad<int>(cell)); break;
        case Double:
        case Date: tally.add(atomicLoad<double>(cell)); break;
        case Boolean: tally.add(atomicLoad<bool>(cell)); break;
        case String: tally.add(static_cast<const char *>(cell)); break;
        }
    }
}

template <class Row, class... Getters>
void readGetters(Row &row, ReadTally &tally, Getters... getters)
{
    (tally.add(std::invoke(getters, row)), ...);
}

// The getters are listed by hand: one that is added to the interface is not read until it is named
// here. Their return types pick the matching overload of the tally.
void readTyped(IZTGOfferTableRow2 &o, ReadTally &t)
{
    using R = IZTGOfferTableRow2;
    readGetters(o, t, &R::getOfferID, &R::getInstrument, &R::getQuoteID, &R::getBid, &R::getAsk, &R::getLow,
                &R::getHigh, &R::getVolume, &R::getTime, &R::getBidTradable, &R::getAskTradable,
                &R::getSellInterest, &R::getBuyInterest, &R::getContractCurrency, &R::getDigits, &R::getPointSize,
                &R::getSubscriptionStatus, &R::getInstrumentType, &R::getContractMultiplier, &R::getTradingStatus,
                &R::getValueDate, &R::getBidID, &R::getAskID, &R::getBidExpireDate, &R::getAskExpireDate,
                &R::getDividendSell, &R::getDividendBuy, &R::getPipCost, &R::getBidChangeDirection,
                &R::getAskChangeDirection, &R::getHiChangeDirection, &R::getLowChangeDirection,
                &R::getDefaultSortOrder, &R::getFractionalPipSize, &R::getPriceStreamName,
                &R::getInstrumentAttribute, &R::getBidAdj, &R::getAskAdj, &R::getAuxValue);
    // The validity checks return flags, which are tallied apart from the numbers.
    readGetters(o, t, &R::isOfferIDValid, &R::isInstrumentValid, &R::isQuoteIDValid, &R::isBidValid,
                &R::isAskValid, &R::isLowValid, &R::isHighValid, &R::isVolumeValid, &R::isTimeValid,
                &R::isBidTradableValid, &R::isAskTradableValid, &R::isSellInterestValid, &R::isBuyInterestValid,
                &R::isContractCurrencyValid, &R::isDigitsValid, &R::isPointSizeValid,
                &R::isSubscriptionStatusValid, &R::isInstrumentTypeValid, &R::isContractMultiplierValid,
                &R::isTradingStatusValid, &R::isValueDateValid, &R::isBidIDValid, &R::isAskIDValid,
                &R::isBidExpireDateValid, &R::isAskExpireDateValid, &R::isDividendSellValid,
                &R::isDividendBuyValid, &R::isBidChangeDirectionValid, &R::isAskChangeDirectionValid,
                &R::isHiChangeDirectionValid, &R::isLowChangeDirectionValid, &R::isDefaultSortOrderValid,
                &R::isFractionalPipSizeValid);
}

void readTyped(IZTGTradeTableRow &r, ReadTally &t)
{
    using R = IZTGTradeTableRow;
    readGetters(r, t, &R::getTradeID, &R::getAccountID, &R::getAccountName, &R::getAccountKind, &R::getOfferID,
                &R::getAmount, &R::getBuySell, &R::getOpenRate, &R::getOpenTime, &R::getOpenQuoteID,
                &R::getOpenOrderID, &R::getOpenOrderReqID, &R::getOpenOrderRequestTXT, &R::getCommission,
                &R::getRolloverInterest, &R::getTradeIDOrigin, &R::getValueDate, &R::getParties,
                &R::getDividends, &R::getUsedMargin, &R::getPL, &R::getGrossPL, &R::getClose, &R::getStop,
                &R::getLimit, &R::getStopOrderID, &R::getLimitOrderID, &R::getInstrument, &R::getTrailRate,
                &R::getTrailStep, &R::getCloseCommission);
}

// The three overloads share one name so that the table reader can pick the right one from its row
// type at compile time.
void readTyped(IZTGSummaryTableRow &r, ReadTally &t)
{
    using R = IZTGSummaryTableRow;
    readGetters(r, t, &R::getOfferID, &R::getDefaultSortOrder, &R::getInstrument, &R::getSellNetPL,
                &R::getSellNetPLPip, &R::getSellAmount, &R::getSellAvgOpen, &R::getBuyClose, &R::getSellClose,
                &R::getBuyAvgOpen, &R::getBuyAmount, &R::getBuyNetPL, &R::getBuyNetPLPip, &R::getAmount,
                &R::getGrossPL, &R::getNetPL, &R::getRolloverInterestSum, &R::getUsedMargin,
                &R::getUsedMarginBuy, &R::getUsedMarginSell, &R::getCommission, &R::getCloseCommission,
                &R::getDividends);
}

// The accounts rows the pushes revalue are read cell by cell only.
void readTyped(IZTGRow &, ReadTally &) {}

/// Reads every row of the table, cell by cell and getter by getter; the number of rows.
template <class Row>
int readTable(IZTGTable &table, ReadTally &tally)
{
    // The columns are fetched once per pass over the table and shared by all its rows.
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(table.getColumns());
    int rows = 0;
    IZTGTableIterator iterator;
    IZTGRow *next = nullptr;
    while (table.getNextGenericRow(iterator, next)) {
        const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(next);
        readCells(*row, *columns, tally);
        // A row that does not implement the typed interface is still read cell by cell. With
        // IZTGRow itself as the row type, the empty overload is chosen and the cells are all that
        // is read.
        if (auto *typed = dynamic_cast<Row *>(row.get()))
            readTyped(*typed, tally);
        ++rows;
    }
    return rows;
}

/// The pushes: EUR/USD and USD/JPY in turn, moving within a band that reaches no stop or
/// limit, the last two at the prices the expectations name.
std::vector<sim::OfferQuote> pricePushes()
{
    std::vector<sim::OfferQuote> pushes;
    pushes.reserve(kPushes);
    // Two places are left for the closing pushes, which keeps the total at kPushes.
    for (int i = 0; i < kPushes - 2; ++i) {
        // Integer division gives both offers of a pair the same step, from 0 to 99 and then over
        // again: pushes 198 and 199 use 99, push 200 uses 0. Bids thus run from 1.0950 to 1.1049
        // and from 149.50 to 150.49.
        const double step = (i / 2) % 100;
        if (i % 2 == 0)
            pushes.push_back({"1", 1.0950 + step * 0.0001, 1.0952 + step * 0.0001});
        else
            pushes.push_back({"2", 149.50 + step * 0.01, 149.52 + step * 0.01});
    }
    // This bid lies just above the band, so an earlier push cannot have left it in the row.
    pushes.push_back({"1", 1.1050, 1.1052});
    pushes.push_back({"2", 150.08, 150.10});
    return pushes;
}

class CalculatedCellsEndToEndConcurrencyTest : public CurrencyMarketEndToEnd
{
};

TEST_F(CalculatedCellsEndToEndConcurrencyTest, AHostReadsEveryCalculatedCellWhileAHundredThousandPushesApply)
{
    ASSERT_TRUE(loginLoaded("usd"));
    // The tables are fetched before the reader starts, and these references outlive it because it
    // is joined further down.
    const Ref<IZTGTable> offers = table(Offers);
    const Ref<IZTGTable> trades = table(Trades);
    const Ref<IZTGTable> summary = table(Summary);
    const Ref<IZTGTable> accounts = table(Accounts);
    ASSERT_TRUE(offers && trades && summary && accounts);

    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    // The tally is not atomic: the host thread alone writes it, and the test reads it after the
    // join.
    ReadTally tally;
    std::thread host([&] {
        // The second condition keeps the reader going until one round has found rows, even if all
        // pushes are applied before the thread gets to run.
        while (!done.load() || rounds.load() == 0) {
            const int rows = readTable<IZTGOfferTableRow2>(*offers, tally) +
                             readTable<IZTGTradeTableRow>(*trades, tally) +
                             readTable<IZTGSummaryTableRow>(*summary, tally) + readTable<IZTGRow>(*accounts, tally);
            if (rows > 0)
                rounds.fetch_add(1);
        }
    });

    const std::vector<sim::OfferQuote> pushes = pricePushes();
    for (std::size_t first = 0; first < pushes.size(); first += kPushesPerUpdate) {
        // The minimum would cut the last batch short if the batch size did not divide the number
        // of pushes.
        const std::size_t last = std::min(pushes.size(), first + kPushesPerUpdate);
        server->setOfferPrices({pushes.begin() + static_cast<std::ptrdiff_t>(first),
                                pushes.begin() + static_cast<std::ptrdiff_t>(last)});
    }
    // The result is kept and asserted after the join. A failing ASSERT returns from the test at
    // once, and destroying a thread that is still joinable would end the whole process.
    const bool applied = waitUntilPushesApplied(std::chrono::seconds(60));
    done.store(true);
    host.join();
    ASSERT_TRUE(applied);
    EXPECT_GT(rounds.load(), 0);
    EXPECT_GT(tally.characters, 0u);

    const Ref<IZTGOfferTableRow> eurUsd = rowOf<IZTGOfferTableRow>(Offers, "1");
    const Ref<IZTGOfferTableRow> usdJpy = rowOf<IZTGOfferTableRow>(Offers, "2");
    ASSERT_TRUE(eurUsd && usdJpy);
    // The bid is compared exactly, as it must be the pushed number itself. The yen pip cost comes
    // from the midpoint of 150.08 and 150.10, which is 150.09.
    EXPECT_EQ(eurUsd->getBid(), 1.1050);
    EXPECT_EQ(eurUsd->getPipCost(), 1.0);
    EXPECT_NEAR(usdJpy->getPipCost(), 100 / 150.09, 1e-12);

    // Trades 105 and 106 close at the EUR/USD bid, 1.1050, and 101 closes at the USD/JPY ask,
    // 150.10. Its -10 pips at 100 / 150.09 make -6.66.
    const struct
    {
        const char *tradeId;
        double close, pl, grossPL;
    } kTrades[] = {{"105", 1.1050, 50, 50.00}, {"106", 1.1050, 40, 40.00}, {"101", 150.10, -10, -6.66}};
    for (const auto &t : kTrades)
        expectTradeFigures(t.tradeId, t.close, t.pl, t.grossPL);

    const Ref<IZTGSummaryTableRow> eurSummary = rowOf<IZTGSummaryTableRow>(Summary, "1");
    const Ref<IZTGSummaryTableRow> jpySummary = rowOf<IZTGSummaryTableRow>(Summary, "2");
    ASSERT_TRUE(eurSummary && jpySummary);
    // The buys add up to 50.00 + 40.00. The sell close is expected at the bid, 1.1050, and not at
    // the ask of 1.1052.
    EXPECT_NEAR(eurSummary->getBuyNetPL(), 90.00, kTolerance);
    EXPECT_EQ(eurSummary->getSellClose(), 1.1050);
    EXPECT_EQ(eurSummary->getBuyAmount(), 20000);
    EXPECT_NEAR(jpySummary->getSellNetPL(), -6.66, kTolerance);
}

} // namespace
} // namespace ztg::test
