// The gate before the trading tables: it opens once, at the first change after which no
// source is loading, whichever source settles last and on whichever thread.
#include "calculators/TradingTablesGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ztg {
namespace {

// Stands in for a calculator whose status a test sets by hand. It may be changed on one thread
// while the gate reads it on another, so the status is atomic and the listener list has a mutex.
class FakeStatusSource final : public ICalculatorStatusSource
{
public:
    int getCalculatorStatus() override { return m_status.load(); }
    void addStatusListener(ICalculatorStatusListener *listener) override
    {
        const std::lock_guard guard(m_mutex);
        // Adding a listener twice keeps one entry, so a change is not reported to it twice.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    }
    void removeStatusListener(ICalculatorStatusListener *listener) override
    {
        const std::lock_guard guard(m_mutex);
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void setStatus(int status)
    {
        // The status is stored before anyone is told, because a listener that asks for it during
        // the call must see the new value.
        m_status.store(status);
        std::vector<ICalculatorStatusListener *> listeners;
        {
            const std::lock_guard guard(m_mutex);
            // The listeners are called from a copy, outside the lock. The gate removes itself when
            // it opens, possibly from within this very call, and locking the same std::mutex again
            // would deadlock. A listener removed after the copy was made may still be called once.
            listeners = m_listeners;
        }
        for (ICalculatorStatusListener *listener : listeners)
            listener->onCalculatorStatusChanged(status);
    }
    std::size_t listenerCount()
    {
        const std::lock_guard guard(m_mutex);
        return m_listeners.size();
    }

private:
    std::atomic<int> m_status{calculatorStatus::NotLoaded};
    std::mutex m_mutex;
    std::vector<ICalculatorStatusListener *> m_listeners;
};

class TradingTablesGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gate.addSource(markups);
        gate.addSource(commissions);
    }
    FakeStatusSource markups;
    FakeStatusSource commissions;
    // Atomic because the load callback runs on whichever thread settles the last source.
    std::atomic<int> loads{0};
    // Declared last, so it is destroyed before the sources it listens to and the counter its
    // callback increments.
    TradingTablesGate gate{[this] { ++loads; }};
};

TEST_F(TradingTablesGateTest, TheTablesLoadOnceWhenTheLastSourceSettles)
{
    // Arming alone loads nothing, even though no source is loading yet: the gate decides on a
    // status change.
    gate.arm();
    commissions.setStatus(calculatorStatus::Loading);
    markups.setStatus(calculatorStatus::Loading);
    commissions.setStatus(calculatorStatus::Ready);
    EXPECT_EQ(loads, 0) << "the markups are still loading";
    markups.setStatus(calculatorStatus::Failed);
    EXPECT_EQ(loads, 1) << "a failed load settles too";
    EXPECT_EQ(markups.listenerCount(), 0u);
    EXPECT_EQ(commissions.listenerCount(), 0u);
    markups.setStatus(calculatorStatus::Loading);
    markups.setStatus(calculatorStatus::Ready);
    EXPECT_EQ(loads, 1) << "later changes do nothing";

    // The gate left its sources when it opened, so it has to be armed again before it reacts to a
    // new start.
    gate.arm(); // the calculators start again
    markups.setStatus(calculatorStatus::Loading);
    markups.setStatus(calculatorStatus::Ready);
    EXPECT_EQ(loads, 2);
}

TEST_F(TradingTablesGateTest, ASourceNeverStartedDoesNotHoldTheTablesBack)
{
    // The commissions stay at NotLoaded throughout. Only a source in the Loading state keeps the
    // gate shut.
    gate.arm();
    markups.setStatus(calculatorStatus::Loading);
    markups.setStatus(calculatorStatus::Ready);
    EXPECT_EQ(loads, 1);
}

TEST_F(TradingTablesGateTest, ADisarmedGateLoadsNothing)
{
    gate.arm();
    markups.setStatus(calculatorStatus::Loading);
    // Disarmed while a source is still loading, the point at which a later Ready would otherwise
    // open the gate.
    gate.disarm();
    markups.setStatus(calculatorStatus::Ready);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(gate.isArmed());
}

TEST_F(TradingTablesGateTest, TwoSourcesSettlingAtOnceLoadTheTablesOnce)
{
    for (int round = 0; round < 200; ++round) {
        loads = 0;
        // The reset has to come before arm. On an armed gate this change would leave no source
        // loading, and the tables would load too early.
        markups.setStatus(calculatorStatus::NotLoaded);
        commissions.setStatus(calculatorStatus::NotLoaded);
        gate.arm();
        markups.setStatus(calculatorStatus::Loading);
        commissions.setStatus(calculatorStatus::Loading);
        // Either thread may find both sources settled when its listener runs, so both can try to
        // open the gate. Just one of them may run the load.
        std::thread first([&] { markups.setStatus(calculatorStatus::Ready); });
        std::thread second([&] { commissions.setStatus(calculatorStatus::Failed); });
        // Both threads are joined before the check, so the count is final and a failing ASSERT
        // cannot leave a joinable thread behind.
        first.join();
        second.join();
        ASSERT_EQ(loads, 1) << "round " << round;
    }
}

} // namespace
} // namespace ztg
