// The calculated columns of a login's tables over loopback against the simulated server:
// the account follows its trades' P/L as prices are pushed, and a trailing stop pushed
// by the server follows the bid while the market is open.
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "calculators/permissions/PermissionChecker.h"
#include "e2e/SampleDataEndToEnd.h"
#include "protocols/desk/TradeDesk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ztg::test {
namespace {

constexpr const char *kDemoAccount = "1001";
// The hand-built updates all carry this same time, so their order rests on the sequence in which
// they are sent.
constexpr const char *kPushTime = "01152024103000";

// An existing field is overwritten in place and a missing one is appended, so setting a field does
// not add a second entry with its name.
void setField(sim::TextPairs &fields, const std::string &name, const std::string &value)
{
    for (auto &[key, old] : fields) {
        if (key == name) {
            old = value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

// The result points into the vector and is valid until the vector reallocates; it is null when no
// record has the name.
sim::SimRecord *recordNamed(std::vector<sim::SimRecord> &records, const std::string &name)
{
    for (sim::SimRecord &record : records)
        if (record.name == name)
            return &record;
    return nullptr;
}

class CalculatedTablesEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        SampleDataEndToEnd::adjustData(data);
        // This has to follow the base class call, which could otherwise put rules back.
        data.rules.clear(); // the book answers every table refresh
        sim::SimAccount &demo = data.accounts["demo"];
        // Both amounts start equal, so a gross P/L of 2.00 shows up as the same 2.00 in equity and
        // in the day's P/L.
        demo.balance = 10000;
        demo.m2mEquity = 10000;
        if (sim::SimRecord *instrument = recordNamed(data.instruments, "EUR/USD")) {
            // The expected figures take pushed prices as they stand, so both adjustments are set
            // to zero.
            setField(instrument->fields, "bid_adj", "0");
            setField(instrument->fields, "ask_adj", "0");
            setField(instrument->fields, "type", "1");
            setField(instrument->fields, "base_unit_size", "10000");
        }
        if (sim::SimRecord *offer = recordNamed(data.offers, "1")) {
            setField(offer->fields, "bid", "1.10050");
            setField(offer->fields, "ask", "1.10070");
        }
        // On 10000 units a pip of 0.0001 is worth 1.00. The starting bid of 1.1005 lies halfway
        // between these open rates, so the trades begin at +5.00 and -5.00.
        for (const auto &[id, rate] : {std::pair{"1", "1.1000"}, std::pair{"2", "1.1010"}})
            data.trades.push_back({id, {{"account", kDemoAccount}, {"offer", "1"}, {"buy_sell", "B"},
                                        {"amount", "10000"}, {"open_rate", rate}}});
    }

    void SetUp() override
    {
        SampleDataEndToEnd::SetUp();
        session->useTableManager(Yes, nullptr);
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected));
        const Ref<IZTGTableManager> manager = Ref<IZTGTableManager>::adopt(session->getTableManager());
        ASSERT_TRUE(manager);
        // Tests start after the tables are loaded, so the rows they look up are already there.
        ASSERT_TRUE(server->waitUntil([&] { return manager->getStatus() == TablesLoaded; }));
    }

    Ref<IZTGTable> table(ZTGTableType type)
    {
        const Ref<IZTGTableManager> manager = Ref<IZTGTableManager>::adopt(session->getTableManager());
        return Ref<IZTGTable>::adopt(manager ? manager->getTable(type) : nullptr);
    }

    /// The row of the table whose id column holds id.
    template <class Row>
    Ref<Row> rowOf(ZTGTableType type, const char *idColumn, const char *id)
    {
        const Ref<IZTGTable> found = table(type);
        IZTGTableIterator iterator;
        IZTGRow *row = nullptr;
        if (!found || !found->getNextGenericRowByColumnValue(idColumn, id, iterator, row))
            return {};
        // The shared reference is taken before the adopted temporary releases its own at the end
        // of the statement. A row of another type turns into null in the cast.
        return Ref<Row>::share(dynamic_cast<Row *>(Ref<IZTGRow>::adopt(row).get()));
    }

    void pushBid(double bid, double ask) { server->setOfferPrice("1", bid, ask); }

    void pushMarketOpen(bool open)
    {
        server->push(sim::qelUpdateAt(kPushTime, std::string("PARAM;U;MARKET_OPEN;a;b;c;") + (open ? "Y" : "N") + "\n"));
    }

    void setTrailingMode(int mode)
    {
        // The mode is set directly on the session's checker and not through the server, so it does
        // not queue behind pushes. A failed ASSERT here leaves just this helper; the test itself
        // runs on.
        const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        ASSERT_TRUE(desk);
        const auto checker = Ref<IZTGPermissionChecker>::adopt(desk->getPermissionChecker());
        auto *permissions = dynamic_cast<PermissionChecker *>(checker.get());
        ASSERT_TRUE(permissions);
        permissions->setTrailingMode(mode);
    }

    /// Waits until everything pushed before has been applied: pushes are applied in order,
    /// so a marker order pushed last shows that.
    void settle(const std::string &markerId)
    {
        // The marker id must be new on each call: a row left by an earlier call would end the wait
        // at once, before the latest pushes are applied.
        server->push(sim::qelUpdateAt(kPushTime, "ORDER;I;" + sim::buildResultRow("ORDER", {{0, markerId}}) + "\n"));
        ASSERT_TRUE(server->waitUntil(
            [&] { return rowOf<IZTGOrderTableRow>(Orders, "OrderID", markerId.c_str()) != nullptr; }));
    }

    /// A working sell stop of trade 1 that trails with a step of 1, as the server pushes it.
    void pushTrailingStop(const char *orderId)
    {
        // The stop rate of 1.09900 lies 10 pips below the trail rate of 1.10000, and that distance
        // has to survive when the stop moves.
        const std::string row = sim::buildResultRow("ORDER", {{0, orderId},
                                                             {7, "1.09900"},
                                                             {9, "1"},
                                                             {10, kDemoAccount},
                                                             {12, "1"},
                                                             {13, "S"},
                                                             {14, "10000"},
                                                             {16, "-1"},
                                                             {27, "1"},
                                                             {28, "1.10000"},
                                                             {32, "S"},
                                                             {33, "W"},
                                                             {43, "Y"}});
        server->push(sim::qelUpdateAt(kPushTime, "ORDER;I;" + row + "\n"));
    }
};

TEST_F(CalculatedTablesEndToEndTest, TheAccountFollowsItsTradesAsThePriceMoves)
{
    // The row is fetched before the push and read again after it, so the account must be
    // recalculated in place.
    const Ref<IZTGAccountTableRow> account = rowOf<IZTGAccountTableRow>(Accounts, "AccountID", kDemoAccount);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->getGrossPL(), 0.00); // +5.00 and -5.00
    EXPECT_EQ(account->getEquity(), 10000.00);

    // At 1.1006 the trades stand at +6.00 and -4.00, so gross P/L is 2.00 and equity 10002.00.
    pushBid(1.1006, 1.1008);
    settle("settled");
    EXPECT_NEAR(account->getGrossPL(), 2.00, 1e-9);
    EXPECT_NEAR(account->getEquity(), 10002.00, 1e-9);
    EXPECT_DOUBLE_EQ(account->getDayPL(), 2.00);
}

TEST_F(CalculatedTablesEndToEndTest, APushedTrailingStopFollowsTheBidOnlyWhileTheMarketIsOpen)
{
    struct Case
    {
        const char *orderId;
        int mode;
        bool open;
        double trailRate;
        double rate;
    };
    // The first two cases each differ from the last in one condition, the mode or the open market,
    // and must leave the stop where it was. In the last, the bid rises 10 pips and both rates rise
    // with it, to 1.1010 and 1.1000.
    const Case cases[] = {
        {"S1", 2, true, 1.1000, 1.0990},
        {"S2", 1, false, 1.1000, 1.0990},
        {"S3", 1, true, 1.1010, 1.1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orderId);
        setTrailingMode(c.mode);
        pushMarketOpen(c.open);
        // The bid goes back to the trail rate before the new stop arrives, so each case starts
        // level and does not inherit the raised bid of the one before.
        pushBid(1.1000, 1.1002);
        pushTrailingStop(c.orderId);
        pushBid(1.1010, 1.1012);
        // Without this wait the cases that expect no movement could pass simply because the raised
        // bid had not arrived. It also keeps the next case's mode from reaching pushes of this
        // one.
        settle(std::string(c.orderId) + "-settled");
        // Earlier orders stay in the table while later cases run, so each one is checked within
        // its own pass.
        const Ref<IZTGOrderTableRow> order = rowOf<IZTGOrderTableRow>(Orders, "OrderID", c.orderId);
        EXPECT_NEAR(order->getTrailRate(), c.trailRate, 1e-9);
        EXPECT_NEAR(order->getRate(), c.rate, 1e-9);
    }
}

} // namespace
} // namespace ztg::test
