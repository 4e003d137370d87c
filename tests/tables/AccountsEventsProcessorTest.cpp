/*
 * Checks how margins, profit and equity reach the account, trade and summary rows when trades,
 * accounts, prices or margin data change. The fixture wires up priced tables with one instrument;
 * the tests put in margin data first, then add accounts and trades, and read the results from the
 * same row objects the tables update. Most expected figures follow from amount times margin rate,
 * with opposite trades offset or charged by the account's hedge percentage. A recording listener
 * shows which events the account table fires.
 */
#include "PricedTables.h"
#include "TableTestSupport.h"
#include "tables/processors/AccountsTableEventsProcessor.h"

#include <gtest/gtest.h>

namespace ztg::testing {
namespace {

struct AccountSpec
{
    const char *maintenanceType = "N";
    double hedgePercent = 0;
    double balance = 10000;
    double m2mEquity = 10000;
};

class AccountsProcessor : public ::testing::Test
{
protected:
    AccountsProcessor() { tables->addInstrument({"1", "EUR/USD"}, 1.1005, 1.1007); }

    // Stores the rates for profile P1 and instrument 1, the profile that account() assigns. The
    // first rate leads to UsedMargin and the second to UsedMargin3. It has to run before the rows
    // are added if their first calculation is to use it.
    void margins(double margin1, double margin2, const char *ladder = "")
    {
        tables->properties->putRecord({"P1", "1", margin1, margin2, 0, ladder});
    }

    // Builds the row without adding it, so a test can calculate on it alone or use it to replace
    // the stored A1.
    Ref<AccountRow> account(const AccountSpec &spec = {})
    {
        const Ref<AccountRow> row = makeAccount("A1");
        AccountData &a = row->data();
        a.LeverageProfileID = "P1";
        a.MaintenanceType = spec.maintenanceType;
        a.HedgeMarginPCT = spec.hedgePercent;
        a.Balance = spec.balance;
        a.M2MEquity = spec.m2mEquity;
        return row;
    }

    Ref<AccountRow> addAccount(const AccountSpec &spec = {})
    {
        const Ref<AccountRow> row = account(spec);
        tables->accounts->addRow(row.get());
        return row;
    }

    // The opening time is set before the row is added, because adding it already starts the
    // calculation that orders trades by that time.
    Ref<TradeRow> open(const TradeSpec &spec, DATE openTime)
    {
        const Ref<TradeRow> trade = makeOpenTrade(spec);
        trade->data().OpenTime = openTime;
        tables->trades->addRow(trade.get());
        return trade;
    }

    // Looks the row up again rather than relying on a pointer kept from before, since a
    // replacement puts another object under the same id. The result is empty if there is no such
    // account.
    Ref<AccountRow> storedAccount()
    {
        IZTGAccountTableRow *found = nullptr;
        return tables->accounts->findRow("A1", found) ? Ref<AccountRow>::adopt(static_cast<AccountRow *>(found))
                                                       : Ref<AccountRow>{};
    }

    Ref<SummariesRow> summaryRow()
    {
        IZTGSummaryTableRow *found = nullptr;
        return tables->summary->findRow("1", found) ? Ref<SummariesRow>::adopt(static_cast<SummariesRow *>(found))
                                                     : Ref<SummariesRow>{};
    }

    // Tests call this after their setup, so the recorded events come from the step under test and
    // not from filling the tables.
    void listen()
    {
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            tables->accounts->subscribeUpdate(type, listener.get());
    }

    Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

// The second margin is what the later trade adds to the first trade's 1000, so it can be zero or
// negative. The account margin is the sum of both.
struct HedgingCase
{
    const char *name;
    AccountSpec account;
    const char *secondSide;
    double secondMargin;
    double accountMargin;
};

TEST_F(AccountsProcessor, EachTradeCarriesWhatItAddedInOpeningOrder)
{
    // Each trade alone costs 100000 * 0.01 = 1000. Two buys add up to 2000. A hedged pair at 50
    // percent costs half of 2000, so the sell adds 0. With maintenance type N the percentage is
    // not applied and the sell cancels the buy, adding -1000.
    const HedgingCase cases[] = {
        {"two buys", {}, "B", 1000, 2000},
        {"hedged at half", {"Y", 50}, "S", 0, 1000},
        {"hedging only for maintenance Y", {"N", 50}, "S", -1000, 0},
    };
    for (const HedgingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New tables keep the trades of the previous case out of the sums. They start empty, so
        // the instrument from the constructor has to be added again.
        tables = makeRef<PricedTables>("USD");
        tables->addInstrument({"1", "EUR/USD"}, 1.1005, 1.1007);
        margins(0.01, 0.02);
        const Ref<AccountRow> row = addAccount(c.account);
        // The later trade comes first: the order is the opening time's.
        const Ref<TradeRow> later = open({"T2", "1", c.secondSide, 100000, 1.1}, 2.0);
        const Ref<TradeRow> first = open({"T1", "1", "B", 100000, 1.1}, 1.0);
        // T2 was alone when it was added, so its margin has to be worked out again once the
        // earlier T1 exists. In the hedged case it drops to 0.
        EXPECT_DOUBLE_EQ(first->data().UsedMargin, 1000);
        EXPECT_DOUBLE_EQ(later->data().UsedMargin, c.secondMargin);
        EXPECT_DOUBLE_EQ(row->data().UsedMargin, c.accountMargin);
        EXPECT_DOUBLE_EQ(row->data().UsedMargin3, 2 * c.accountMargin);
    }
}

TEST_F(AccountsProcessor, LadderMarginsAndTheMultiplierWrittenBack)
{
    margins(0.02, 0.03, "0:1|100000:1.5");
    const Ref<AccountRow> row = addAccount({"Y", 50});
    const Ref<TradeRow> buy = open({"T1", "1", "B", 150000, 1.1}, 1.0);
    const Ref<TradeRow> sell = open({"T2", "1", "S", 50000, 1.1}, 2.0);
    // The ladder works in steps: the first 100000 cost 100000 * 0.02 = 2000 and the other 50000
    // cost 50000 * 0.02 * 1.5 = 1500. With the second rate the same steps give 3000 + 2250 = 5250.
    // The sell is hedged at half and adds nothing.
    EXPECT_DOUBLE_EQ(buy->data().UsedMargin, 3500);
    EXPECT_NEAR(sell->data().UsedMargin, 0, 1e-9);
    EXPECT_DOUBLE_EQ(row->data().UsedMargin, 3500);
    EXPECT_DOUBLE_EQ(row->data().UsedMargin3, 5250);
    EXPECT_DOUBLE_EQ(tables->properties->findRecord("P1", "1")->Multiplier, 1.5);
    const Ref<SummariesRow> summary = summaryRow();
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(summary->data().UsedMarginBuy, 3500);
    EXPECT_NEAR(summary->data().UsedMarginSell, 0, 1e-9);
    EXPECT_DOUBLE_EQ(summary->data().UsedMargin, 3500);
}

TEST_F(AccountsProcessor, UsableMarginAndPercentagesFromEquity)
{
    struct Case
    {
        double equity, used, used3, usable;
        int percent, maintPercent;
    };
    // Usable margin is equity less used margin, rounded to cents with halves going away from zero.
    // Both percentages are 0 when equity is 0, which avoids a division by zero. In the last case
    // the quotient is too large for an int and the lowest int is expected.
    const Case cases[] = {
        {10000, 2500, 5000, 7500, 75, 50},
        {0, 2500, 5000, -2500, 0, 0},
        {1, 0.995, 0, 0.01, 1, 100}, // 0.0050000000000000044 rounds up
        {0, 0.005, 0, -0.01, 0, 0},
        {1e-300, 1e10, 0, -1e10, -2147483647 - 1, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.equity);
        // The row is in no table, so nothing but the direct call below can change its figures.
        const Ref<AccountRow> row = account();
        row->data().Equity = c.equity;
        row->data().UsedMargin = c.used;
        row->data().UsedMargin3 = c.used3;
        MarginUpdater::updateUsableMargin(*row);
        EXPECT_DOUBLE_EQ(row->data().UsableMargin, c.usable);
        EXPECT_EQ(row->data().UsableMarginInPercentage, c.percent);
        EXPECT_EQ(row->data().UsableMaintMarginInPercentage, c.maintPercent);
        EXPECT_TRUE(row->data().changedColumns.test(21));
    }
}

TEST_F(AccountsProcessor, GrossPLFollowsTheTradesAlsoWhenTheAccountComesLast)
{
    margins(0.01, 0.01);
    open({"T1", "1", "B", 10000, 1.1000}, 1.0); // +5.00 at 1.1005
    const Ref<AccountRow> row = addAccount();
    EXPECT_DOUBLE_EQ(row->data().GrossPL, 5.00);
    EXPECT_DOUBLE_EQ(row->data().UsedMargin, 100);
    open({"T2", "1", "B", 10000, 1.1010}, 2.0); // -5.00
    EXPECT_DOUBLE_EQ(row->data().GrossPL, 0.00);
    listen();

    tables->quote("1", 1.1006, 1.1008);
    // At a bid of 1.1006 the first buy gains 6.00 and the second loses 4.00. Equity is the balance
    // of 10000 plus these 2.00, and DayPL is equity less M2MEquity.
    EXPECT_NEAR(row->data().GrossPL, 2.00, 1e-9);
    EXPECT_NEAR(row->data().Equity, 10002.00, 1e-9);
    EXPECT_DOUBLE_EQ(row->data().DayPL, 2.00);
    EXPECT_NEAR(row->data().UsableMargin, 10002.00 - 200, 1e-9);
    ASSERT_FALSE(listener->events().empty());
    EXPECT_EQ(listener->events().back().kind, "changed");
    EXPECT_EQ(listener->events().back().rowId, "A1");

    // The row passed in is a new object with the same id, so the trade must be found by id and not
    // by pointer. What remains is T2 with its loss of 4.00 and margin of 100.
    tables->trades->removeRow(makeOpenTrade({"T1", "1", "B", 10000, 1.1000}).get()); // as the server deletes
    EXPECT_NEAR(row->data().GrossPL, -4.00, 1e-9);
    EXPECT_DOUBLE_EQ(row->data().UsedMargin, 100);
}

TEST_F(AccountsProcessor, AReplacedAccountKeepsItsFiguresAndFiresOnceAfterThem)
{
    margins(0.01, 0.01);
    addAccount({"Y", 50});
    open({"T1", "1", "B", 100000, 1.1000}, 1.0);
    open({"T2", "1", "S", 100000, 1.1000}, 2.0);
    const double gross = storedAccount()->data().GrossPL;
    listen();

    // Changes the balance and nothing that affects margins. The new row starts without calculated
    // figures and must take them over from the row it replaces.
    const Ref<AccountRow> balanceOnly = account({"Y", 50, 12000});
    tables->accounts->addRow(balanceOnly.get());
    EXPECT_DOUBLE_EQ(balanceOnly->data().UsedMargin, 1000); // copied, not recomputed
    EXPECT_DOUBLE_EQ(balanceOnly->data().GrossPL, gross);
    EXPECT_DOUBLE_EQ(balanceOnly->data().Equity, 12000 + gross);
    // The replacement counts as one change, not as a delete and an insert, and the event carries
    // the new row.
    ASSERT_EQ(listener->events().size(), 1u);
    EXPECT_EQ(listener->events()[0].kind, "changed");
    EXPECT_EQ(listener->events()[0].row.get(), balanceOnly.get());

    // A new hedge percentage recomputes: the hedged pair now costs its full margin.
    const Ref<AccountRow> rehedged = account({"Y", 100, 12000});
    tables->accounts->addRow(rehedged.get());
    // At 100 percent both sides are charged in full, 1000 + 1000. The event count is cumulative,
    // so 2 means that recomputing the margins fired no extra event.
    EXPECT_DOUBLE_EQ(rehedged->data().UsedMargin, 2000);
    EXPECT_EQ(listener->events().size(), 2u);
}

TEST_F(AccountsProcessor, ATradeOfAnUnknownAccountStartsNoMarginUpdate)
{
    margins(0.01, 0.01);
    // Without an account there is no leverage profile to take a rate from, so the trade stays at
    // exactly 0 until A1 is added.
    const Ref<TradeRow> trade = open({"T1", "1", "B", 100000, 1.1}, 1.0);
    EXPECT_EQ(trade->data().UsedMargin, 0.0);
    // A change of the margin data reaches every account through the properties listener.
    addAccount();
    EXPECT_DOUBLE_EQ(trade->data().UsedMargin, 1000);
    margins(0.02, 0.02);
    // Doubling the rate gives 100000 * 0.02 = 2000, and the trade, account and summary rows must
    // all show it although none of them was added again.
    tables->properties->fireChanged();
    EXPECT_DOUBLE_EQ(trade->data().UsedMargin, 2000);
    EXPECT_DOUBLE_EQ(storedAccount()->data().UsedMargin, 2000);
    EXPECT_DOUBLE_EQ(summaryRow()->data().UsedMarginBuy, 2000);
}

} // namespace
} // namespace ztg::testing
