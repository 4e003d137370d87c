/*
 * Fills a trades table with 10000 rows, then lets one writer add, update and remove rows at random
 * while four readers search and walk the table. The search helpers return sorted ids, so an
 * indexed search and a plain walk can be compared as lists. While the threads run, only the row
 * count under the table lock is checked, because other results may change between two calls. Once
 * the threads are joined, the searches must give exactly what the walk finds.
 */
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace ztg::testing {
namespace {

constexpr int kRows = 10000;
constexpr int kWrites = 4000;
constexpr int kReaders = 4;

// Both values follow from i alone: i = 100 gives amount 3 and rate 0.9. Equal remainders give the
// same double, so rates can be compared with ==.
int32_t amountOf(int i) { return i % 97; }
double rateOf(int i) { return (i % 13) / 10.0; }

using Ids = std::vector<std::string>;

// Calls search with the same iterator until it returns false. Each row found comes with a
// reference, given back once its id, cell 0, is copied into a string.
template <class Search>
Ids idsOf(Search search)
{
    Ids ids;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    while (search(iterator, row)) {
        ids.emplace_back(static_cast<const char *>(row->getCell(0)));
        row->release();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What a linear walk over the rows, reading the cells, finds.
template <class Keep>
Ids scan(GenericTradesTable &table, Keep keep)
{
    Ids ids;
    IZTGTableIterator iterator;
    IZTGTradeTableRow *row = nullptr;
    while (table.getNextRow(iterator, row)) {
        if (keep(*row))
            ids.emplace_back(row->getTradeID());
        row->release();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

Ids byAmount(GenericTradesTable &table, int32_t amount)
{
    return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
        return table.getNextGenericRowByColumnValue("Amount", &amount, iterator, row);
    });
}

Ids amountBetween(GenericTradesTable &table, int32_t low, int32_t high)
{
    // Low comes first, then high, and both ends count as inside, as in the scan this is compared
    // with.
    const void *values[] = {&low, &high};
    return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
        return table.getNextGenericRowByColumnCondition("Amount", Between, values, iterator, row);
    });
}

Ids byAmountAndRate(GenericTradesTable &table, int32_t amount, double rate)
{
    const char *columns[] = {"Amount", "OpenRate"};
    const void *values[] = {&amount, &rate};
    return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
        return table.getNextGenericRowByMultiColumnValues(2, columns, nullptr, values, 0, iterator, row);
    });
}

// One reader's round: searches of each kind, a free walk, and a walk under the table lock
// that must see exactly size() rows.
void readOnce(GenericTradesTable &table, std::mt19937 &random, std::atomic<int> &lockedMismatches)
{
    const int32_t amount = static_cast<int32_t>(random() % 97);
    (void)byAmount(table, amount);
    (void)amountBetween(table, amount, amount + 5);
    (void)byAmountAndRate(table, amount, rateOf(static_cast<int>(random() % 13)));
    (void)scan(table, [](IZTGTradeTableRow &) { return true; });
    // The lock spans size() and the walk, so no add or remove can fall between the two counts.
    table.lockTable();
    const int size = table.size();
    const std::size_t walked = scan(table, [](IZTGTradeTableRow &) { return true; }).size();
    table.unlockTable();
    if (walked != static_cast<std::size_t>(size))
        lockedMismatches.fetch_add(1);
}

TEST(GenericTableConcurrency, SearchesAndLockedWalksBesideOneWriterEndWhereALinearScanDoes)
{
    const Ref<GenericTradesTable> table = makeRef<GenericTradesTable>(nullptr);
    for (int i = 0; i < kRows; ++i)
        table->addRow(makeTrade(("T" + std::to_string(i)).c_str(), amountOf(i), rateOf(i)).get());

    std::atomic<bool> writing{true};
    std::atomic<int> lockedMismatches{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            std::mt19937 random(static_cast<unsigned>(r + 1));
            // The condition comes last so that a reader does one round even if the writer has
            // already finished.
            do
                readOnce(*table, random, lockedMismatches);
            while (writing.load());
        });
    }
    std::thread writer([&] {
        std::mt19937 random(99);
        for (int k = 0; k < kWrites; ++k) {
            const int i = static_cast<int>(random() % kRows);
            const std::string id = "T" + std::to_string(i);
            // One number gives both columns: 200 makes amount 6 and rate 0.5. The id may be absent
            // or present by now, so updates and removes can miss and adds can replace.
            const int value = static_cast<int>(random() % 1000);
            switch (random() % 3) {
            case 0:
                table->updateRow(makeTrade(id.c_str(), amountOf(value), rateOf(value)).get());
                break;
            case 1:
                table->removeRow(makeTrade(id.c_str(), amountOf(value), rateOf(value)).get());
                break;
            default:
                table->addRow(makeTrade(id.c_str(), amountOf(value), rateOf(value)).get());
            }
        }
        writing.store(false);
    });
    writer.join();
    for (std::thread &reader : readers)
        reader.join();

    EXPECT_EQ(lockedMismatches.load(), 0);
    // Steps through 0, 7 and so on to 91, whose range ends at 96, the largest amount there is.
    for (int32_t amount = 0; amount < 97; amount += 7) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(byAmount(*table, amount),
                  scan(*table, [&](IZTGTradeTableRow &row) { return row.getAmount() == amount; }));
        EXPECT_EQ(amountBetween(*table, amount, amount + 5), scan(*table, [&](IZTGTradeTableRow &row) {
                      return row.getAmount() >= amount && row.getAmount() <= amount + 5;
                  }));
        const double rate = rateOf(amount);
        EXPECT_EQ(byAmountAndRate(*table, amount, rate), scan(*table, [&](IZTGTradeTableRow &row) {
                      return row.getAmount() == amount && row.getOpenRate() == rate;
                  }));
    }
}

} // namespace
} // namespace ztg::testing
