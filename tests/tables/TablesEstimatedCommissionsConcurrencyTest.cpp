// The manager's commission listener under threads: the provider reports Ready on one
// thread while the manager leaves its session and goes on another; nothing reaches the
// manager once it is going, and it leaves the provider.
#include "tables/TablesManagerFixture.h"

#include <atomic>
#include <thread>

namespace ztg::testing {
namespace {

TEST(TablesEstimatedCommissionsConcurrencyTest, ReadyReportedWhileTheManagerLeavesAndGoes)
{
    for (int round = 0; round < 20; ++round) {
        RecordingTableSession session;
        const Ref<ReportingProvider> provider = makeRef<ReportingProvider>();
        session.commissions = provider;
        const Ref<RecordingManagerListener> listener = makeRef<RecordingManagerListener>();
        Ref<TablesManager> manager = makeRef<TablesManager>(listener.get());
        manager->setSession(&session);
        manager->offers().addRow(makeOffer("1").get());
        const Ref<TradeRow> trade = makeTrade("T1");
        trade->data().OfferID = "1";
        manager->trades().addRow(trade.get());

        std::atomic<int> reports{0};
        std::atomic<bool> done{false};
        std::thread reporter([&] {
            while (!done.load()) {
                provider->report(CommissionStatusReady);
                ++reports;
            }
        });
        while (reports.load() < 5)
            std::this_thread::yield();
        if (round % 2 == 0)
            manager->detachSession();
        manager = nullptr; // the destructor leaves the provider when detachSession did not
        done.store(true);
        reporter.join(); // a recalculation under way may have held the manager's last reference
        EXPECT_EQ(provider->listenerCount(), 0u);
    }
}

} // namespace
} // namespace ztg::testing
