// The table manager follows the session's commissions provider: each Ready recomputes
// the close commission of the trades (with change events) and the summary's sums, in the
// manager and in each per-account manager, once; no other status does; a manager that
// left its session no longer follows the provider.
#include "tables/TablesManagerFixture.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"

#include <gtest/gtest.h>

namespace ztg::testing {
namespace {

// The close commission is still the record's default here; makeStale writes the outdated figure
// later. Offer "1" is the one SetUp adds, so the trade refers to an offer the manager holds.
Ref<TradeRow> staleTrade(const char *tradeId, const char *accountId)
{
    Ref<TradeRow> trade = makeTrade(tradeId);
    trade->data().AccountID = accountId;
    trade->data().OfferID = "1";
    trade->data().BuySell = "B";
    return trade;
}

// Two trades in the manager, one of them also in account A's manager, and one summary row all
// start with wrong commissions. A test then reports a status through the provider and reads the
// sums and the change events to see who recalculated.
class TablesEstimatedCommissionsTest : public TablesManagerFixture<>
{
protected:
    void SetUp() override
    {
        // The provider must be in place before the base SetUp, because that is where the manager
        // is given the session.
        session.commissions = provider;
        TablesManagerFixture::SetUp();
        manager->offers().addRow(makeOffer("1").get());
        loadAccounts({makeAccount("A"), makeAccount("B")});
        manager->trades().addRow(staleTrade("T1", "A").get());
        manager->trades().addRow(staleTrade("T2", "B").get());
        manager->summary().addRow(makeSummary("1").get());
        accountA = Ref<TableManagerByAccount>::adopt(manager->getTableManagerByAccount("A"));
        ASSERT_TRUE(accountA);
        // This is a second row object for T1, apart from the one in the main manager, so the
        // per-account manager has to recompute its own copy.
        accountA->trades().addRow(staleTrade("T1", "A").get());
        // Subscribing after the rows are in, and to Update alone, leaves both recorders empty
        // until something changes a trade.
        manager->trades().subscribeUpdate(Update, tradesHeard.get());
        accountA->trades().subscribeUpdate(Update, accountTradesHeard.get());
        // This comes last so that it overwrites whatever the adds above did to the commissions. It
        // writes to the row data directly, which raises no change event.
        makeStale();
    }
    void TearDown() override
    {
        // The listeners and the per-account manager are let go first, while the main manager still
        // has its session; the base TearDown then detaches it.
        manager->trades().unsubscribeUpdate(Update, tradesHeard.get());
        accountA->trades().unsubscribeUpdate(Update, accountTradesHeard.get());
        accountA = nullptr;
        TablesManagerFixture::TearDown();
    }

    /// Every trade and summary row holds a commission the provider's rules no longer give.
    void makeStale()
    {
        // The casts give both pointers one type, which the braced list needs. The figures agree
        // with each other: two trades at -5 make -10 in the manager and in its summary row, and
        // account A's single trade makes -5.
        for (TradesTable *trades : {static_cast<TradesTable *>(&manager->trades()),
                                    static_cast<TradesTable *>(&accountA->trades())})
            forEachRow<TradeRow>(*trades, [](TradeRow &trade) { trade.data().CloseCommission = -5; });
        forEachRow<SummariesRow>(manager->summary(),
                                 [](SummariesRow &row) { row.data().CloseCommission = -10; });
    }
    // Visits the rows through the table's own iterator and returns how many there were. Row must
    // be the table's real row type, since the cast to it is unchecked.
    template <class Row, class Table, class Visit>
    static int forEachRow(Table &table, Visit visit)
    {
        int rows = 0;
        IZTGTableIterator iterator;
        IZTGRow *found = nullptr;
        while (table.getNextGenericRow(iterator, found)) {
            // Each row found arrives with a reference; adopting it here releases it at the end of
            // the pass, also when visit throws.
            const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(found);
            visit(static_cast<Row &>(*row));
            ++rows;
        }
        return rows;
    }
    double closeCommissions(IZTGTable &trades)
    {
        double sum = 0;
        forEachRow<TradeRow>(trades, [&](TradeRow &trade) { sum += trade.data().CloseCommission; });
        return sum;
    }
    double summaryCloseCommissions()
    {
        double sum = 0;
        const int rows =
            forEachRow<SummariesRow>(manager->summary(), [&](SummariesRow &row) { sum += row.data().CloseCommission; });
        // Without this check an empty summary table would add up to 0 and pass for a recalculated
        // one.
        EXPECT_EQ(rows, 1);
        return sum;
    }

    const Ref<ReportingProvider> provider = makeRef<ReportingProvider>();
    Ref<TableManagerByAccount> accountA;
    // One recorder per manager keeps the counts apart: the main manager should report two changed
    // trades and account A's manager one.
    const Ref<RecordingListener> tradesHeard = makeRef<RecordingListener>();
    const Ref<RecordingListener> accountTradesHeard = makeRef<RecordingListener>();
};

TEST_F(TablesEstimatedCommissionsTest, OnlyReadyRecalculatesTheTradesAndSummaryOfEveryManagerOnce)
{
    // One subscription serves both managers: the per-account manager does not add itself to the
    // provider.
    ASSERT_EQ(provider->listenerCount(), 1u);
    for (const ZTGCommissionStatus status : {CommissionStatusNotLoaded, CommissionStatusLoading, CommissionStatusFailed}) {
        SCOPED_TRACE(status);
        provider->report(status);
        EXPECT_EQ(closeCommissions(manager->trades()), -10);
        EXPECT_EQ(closeCommissions(accountA->trades()), -5);
        EXPECT_EQ(summaryCloseCommissions(), -10);
        EXPECT_TRUE(tradesHeard->events().empty());
    }

    // The provider answers 0 for each commission, so a recalculated sum goes from -10 or -5 to
    // exactly 0, which no untouched row could give.
    provider->report(CommissionStatusReady);
    EXPECT_EQ(closeCommissions(manager->trades()), 0);
    EXPECT_EQ(closeCommissions(accountA->trades()), 0) << "the per-account manager's trades too";
    EXPECT_EQ(summaryCloseCommissions(), 0);
    EXPECT_EQ(tradesHeard->events().size(), 2u) << "one change event per trade, one recalculation";
    EXPECT_EQ(accountTradesHeard->events().size(), 1u);
}

TEST_F(TablesEstimatedCommissionsTest, AManagerFollowsItsSessionsProviderOnceAndNoLongerOnceItLeftIt)
{
    // SetUp has already set this session, so this is the second call with the same one.
    manager->setSession(&session);
    EXPECT_EQ(provider->listenerCount(), 1u) << "the same session again subscribes nothing more";

    manager->detachSession();
    EXPECT_EQ(provider->listenerCount(), 0u);
    provider->report(CommissionStatusReady);
    // The stale -10 is still there, which shows that the Ready just reported caused no
    // recalculation.
    EXPECT_EQ(closeCommissions(manager->trades()), -10);
    EXPECT_TRUE(tradesHeard->events().empty());
}

TEST_F(TablesEstimatedCommissionsTest, AManagerGoneLeavesTheProvider)
{
    // A session and provider of its own keep this manager's subscription apart from that of the
    // fixture's manager. The session is declared before the manager so that it outlives it.
    RecordingTableSession other;
    other.commissions = makeRef<ReportingProvider>();
    Ref<Tested> own = makeRef<Tested>(listener.get());
    own->setSession(&other);
    auto &followed = static_cast<ReportingProvider &>(*other.commissions);
    ASSERT_EQ(followed.listenerCount(), 1u);
    // No detachSession comes first, so it is the manager's destruction that has to remove the
    // subscription.
    own = nullptr;
    EXPECT_EQ(followed.listenerCount(), 0u);
    followed.report(CommissionStatusReady); // reaches no manager
}

} // namespace
} // namespace ztg::testing
