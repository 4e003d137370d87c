// A writer that applies price pushes and trade updates while a host thread locks the
// tables in lockAllTables' order (offers before trades before summary) and walks them.
// The trades writer must never wait for the offers table against that order.
#include "PricedTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ztg::testing {
namespace {

template <class Table>
int walk(Table &table)
{
    int rows = 0;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    while (table.getNextGenericRow(iterator, row)) {
        row->release();
        ++rows;
    }
    return rows;
}

TEST(TradesPricingConcurrency, TradeWritesAndPricePushesRunBesideLockAllTablesOrder)
{
    const Ref<PricedTables> tables = makeRef<PricedTables>("EUR");
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    tables->addInstrument({"12", "GBP/USD"}, 1.2550, 1.2552);
    std::atomic<bool> done{false};

    std::thread host([&] {
        int walks = 0;
        while (!done.load() || walks == 0) {
            tables->offers->lockTable();
            tables->trades->lockTable();
            tables->summary->lockTable();
            EXPECT_EQ(walk(*tables->trades), tables->trades->size());
            walk(*tables->summary);
            tables->summary->unlockTable();
            tables->trades->unlockTable();
            tables->offers->unlockTable();
            ++walks;
        }
    });

    constexpr int kPushes = 2000;
    for (int i = 0; i < kPushes; ++i) {
        const std::string id = std::string("T").append(std::to_string(i % 8));
        tables->trades->addRow(makeOpenTrade({id.c_str(), i % 2 ? "1" : "12", i % 3 ? "B" : "S", 10000, 1.2}).get());
        const double move = (i % 10) * 0.0001;
        tables->quote(i % 2 ? "1" : "12", 1.0999 + move, 1.1001 + move);
    }
    done.store(true);
    host.join();

    EXPECT_EQ(tables->trades->size(), 8);
    EXPECT_EQ(tables->summary->size(), 2);
}

} // namespace
} // namespace ztg::testing
