// A writer that applies price pushes, trade, account and order updates (margins, account
// P/L and trailing stops all follow) while a host thread locks the tables in
// lockAllTables' order and reads the calculated columns. The processors' writes into
// other tables' rows must keep to that order and never wait against it. One round runs
// before the host starts: a trade's first search of the orders builds an index, which
// waits for the orders table's lock, so a host holding that lock against the trades
// table at that moment would block both.
#include "PricedTables.h"
#include "TrailingDesk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ztg::testing {
namespace {

template <class Row, class Table, class Read>
int walk(Table &table, Read read)
{
    int rows = 0;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    while (table.getNextGenericRow(iterator, row)) {
        read(*static_cast<Row *>(row));
        row->release();
        ++rows;
    }
    return rows;
}

Ref<OrderRow> trailingStop(const std::string &orderId, const std::string &tradeId, double rate)
{
    auto record = std::make_unique<OrderData>();
    record->OrderID = orderId.c_str();
    record->TradeID = tradeId.c_str();
    record->OfferID = "1";
    record->Type = "S";
    record->BuySell = "S";
    record->Side = -1;
    record->Status = "W";
    record->WorkingIndicator = true;
    record->TrailStep = 1;
    record->Rate = rate;
    record->TrailRate = rate;
    return makeRef<OrderRow>(std::move(record), false);
}

TEST(MarginsAndTrailingConcurrency, ProcessorWritesRunBesideLockAllTablesOrder)
{
    DeskSession session;
    session.desk->checker->setTrailingMode(4);
    const Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    tables->session = &session;
    tables->addInstrument({"1", "EUR/USD"}, 1.1000, 1.1002);
    tables->properties->putRecord({"P1", "1", 0.01, 0.02, 0, "0:1|50000:2"});
    auto round = [&](int i) {
        const std::string tradeId = std::string("T").append(std::to_string(i % 6));
        if (i % 50 == 0) {
            const Ref<AccountRow> account = makeAccount("A1");
            account->data().LeverageProfileID = "P1";
            account->data().MaintenanceType = "Y";
            account->data().HedgeMarginPCT = i % 100 ? 50 : 100;
            account->data().Balance = 10000;
            tables->accounts->addRow(account.get());
        }
        const Ref<TradeRow> trade = makeOpenTrade({tradeId.c_str(), "1", i % 3 ? "B" : "S", 10000 * (1 + i % 7), 1.1});
        trade->data().OpenOrderID = ("O" + tradeId).c_str();
        tables->trades->addRow(trade.get());
        tables->orders->addRow(trailingStop("S" + std::to_string(i % 4), tradeId, 1.0990).get());
        const double move = (i % 10) * 0.0001;
        tables->quote("1", 1.1000 + move, 1.1002 + move);
    };
    round(0);
    std::atomic<bool> done{false};

    std::thread host([&] {
        int walks = 0;
        double seen = 0;
        while (!done.load() || walks == 0) {
            tables->offers->lockTable();
            tables->accounts->lockTable();
            tables->orders->lockTable();
            tables->trades->lockTable();
            tables->summary->lockTable();
            walk<AccountRow>(*tables->accounts, [&](AccountRow &a) { seen += a.data().UsedMargin + a.data().Equity; });
            walk<OrderRow>(*tables->orders, [&](OrderRow &o) { seen += o.data().TrailRate; });
            walk<TradeRow>(*tables->trades, [&](TradeRow &t) { seen += t.data().UsedMargin + t.data().Stop; });
            walk<SummariesRow>(*tables->summary, [&](SummariesRow &s) { seen += s.data().UsedMargin; });
            tables->summary->unlockTable();
            tables->trades->unlockTable();
            tables->orders->unlockTable();
            tables->accounts->unlockTable();
            tables->offers->unlockTable();
            ++walks;
        }
        EXPECT_TRUE(seen == seen); // read, not optimised away
    });

    constexpr int kPushes = 1000;
    for (int i = 1; i < kPushes; ++i)
        round(i);
    done.store(true);
    host.join();

    EXPECT_EQ(tables->trades->size(), 6);
    EXPECT_EQ(tables->orders->size(), 4);
    EXPECT_EQ(tables->summary->size(), 1);
}

} // namespace
} // namespace ztg::testing
