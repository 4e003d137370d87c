// The commission controller and provider while the receive thread loads, a logout job
// stops, the writer thread reloads and host threads calculate and subscribe, all at once:
// run under ThreadSanitizer. Afterwards a last load gives the usual figures.
#include "calculators/CommissionsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ztg::testing {
namespace {

class CountingListener final : public TThreadSafeAddRefImpl<IZTGCommissionProviderListener>
{
public:
    void onStatusChanged(ZTGCommissionStatus) override { ++heard; }
    void onReserved() override {}
    std::atomic<int> heard{0};
};

class CommissionsConcurrencyTest : public CommissionsFixture
{
};

TEST_F(CommissionsConcurrencyTest, LoadsStopsCalculationsAndSubscriptionsMeetSafely)
{
    const std::string rules = commissionRow("P1", "1", "D", "L", 0.00003, 0, 1, 15);
    const std::string calendars = "a;b;01012026000000;12312026000000\n";
    const Ref<AccountRow> account = makeProfileAccount("P1");
    const Ref<OfferRow> offer = makeOffer({});
    const Ref<CountingListener> listener = makeRef<CountingListener>();
    constexpr int kRounds = 300;
    std::atomic<bool> wrong{false};

    std::vector<std::thread> threads;
    threads.emplace_back([&] { // the receive thread answers whatever is pending
        for (int i = 0; i < kRounds; ++i) {
            session.answer(session.idOf(kCommissionsCommand), withStatusRow(rules));
            session.answer(session.idOf(kCalendarsCommand), withStatusRow(calendars));
        }
    });
    threads.emplace_back([&] { // the writer thread reloads on profile changes
        for (int i = 0; i < kRounds; ++i)
            i % 2 ? controller->onProfileRefresh2() : controller->onProfileRefresh5();
    });
    threads.emplace_back([&] { // logout jobs
        for (int i = 0; i < kRounds / 10; ++i)
            controller->stop();
    });
    threads.emplace_back([&] { // a host calculates; only 0 or a whole figure may come
        for (int i = 0; i < kRounds; ++i) {
            const double open = provider->calcOpenCommission(offer.get(), account.get(), 10000, "B", 0);
            if (open != 0 && open != 0.15 && open != 0.13)
                wrong = true;
            Ref<IZTGCommissionDescriptionsCollection> found =
                Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions("1", "P1"));
            for (int k = 0; k < found->size(); ++k)
                Ref<IZTGCommissionDescription>::adopt(found->get(k));
            session.serverTime = (i % 2) ? 0.0 : 46100.0; // in and out of the calendar
        }
    });
    threads.emplace_back([&] { // another host subscribes and unsubscribes
        for (int i = 0; i < kRounds; ++i) {
            provider->subscribe(listener.get());
            provider->getStatus();
            provider->unsubscribe(listener.get());
        }
    });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_FALSE(wrong);

    controller->stop();
    session.serverTime = 0;
    load(rules, calendars);
    EXPECT_EQ(provider->getStatus(), CommissionStatusReady);
    EXPECT_DOUBLE_EQ(provider->calcTotalCommission(offer.get(), account.get(), 10000, "B", 0, 0), 0.30);
    EXPECT_EQ(trading.outstandingRequestIds, 0);
}

} // namespace
} // namespace ztg::testing
