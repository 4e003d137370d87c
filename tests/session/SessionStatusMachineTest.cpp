// Statuses, listener lists and the chart rule of a session.
#include "session/SessionStatusMachine.h"
#include "session/SessionTestDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

// Keeps each chart status as its integer value, so a test can compare the whole sequence with
// plain numbers; login failures are dropped. The vector has no lock, so the recorder suits only
// notifications made on the test's own thread.
class ChartRecorder final : public TThreadSafeAddRefImpl<IZTGChartSessionStatus>
{
public:
    void onChartSessionStatusChanged(ZTGChartSessionStatus status) override { heard.push_back(static_cast<int>(status)); }
    void onChartSessionLoginFailed(const char *) override {}
    std::vector<int> heard;
};

class SessionStatusMachineTest : public ::testing::Test
{
protected:
    SessionStatusMachine statuses{this};
    // Declared after statuses and so destroyed before it: a listener that a test leaves subscribed
    // is then held by the list's own reference alone.
    Ref<RecordingStatusListener> host = makeRef<RecordingStatusListener>();
};

TEST_F(SessionStatusMachineTest, SubscribingTwiceKeepsOneEntryAndOneReference)
{
    statuses.subscribeSessionStatus(host.get());
    statuses.subscribeSessionStatus(host.get());
    // addRef returns the new count, which makes it a probe: a second subscription that took its
    // own reference would give 4. The release below undoes the probe.
    EXPECT_EQ(host->addRef(), 3); // ours, the list's and this one
    host->release();
    statuses.notifySessionStatus(Connecting);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting)));

    statuses.unsubscribeSessionStatus(host.get());
    statuses.unsubscribeSessionStatus(host.get()); // not there: ignored
    statuses.notifySessionStatus(Connected);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting)));
    // Ours and the probe's: the list gave its reference back exactly once. If the second
    // unsubscribe released again, this would be 1.
    EXPECT_EQ(host->addRef(), 2);
    host->release();
}

TEST_F(SessionStatusMachineTest, ListenerThatLeavesInsideItsCallbackHearsNoMore)
{
    auto other = makeRef<RecordingStatusListener>();
    // The list changes while it is being notified. The listener after this one must still hear
    // Connecting, and the fixture's own reference keeps host alive once the list has let go of it.
    host->react([this](ZTGSessionStatus) { statuses.unsubscribeSessionStatus(host.get()); });
    statuses.subscribeSessionStatus(host.get());
    statuses.subscribeSessionStatus(other.get());
    statuses.notifySessionStatus(Connecting);
    statuses.notifySessionStatus(Connected);
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting)));
    EXPECT_THAT(other->events(), ElementsAre(status(Connecting), status(Connected)));
    // The reaction captures the fixture, so it is cleared before the fixture goes away.
    host->react(nullptr);
}

TEST_F(SessionStatusMachineTest, StoreReturnsTheOldStatusWithoutNotifying)
{
    statuses.subscribeSessionStatus(host.get());
    // Also pins the starting status, Disconnected. Each store hands back what it replaced, so a
    // caller can tell whether anything changed and notify by itself.
    EXPECT_EQ(statuses.storeSessionStatus(Connecting), Disconnected);
    EXPECT_EQ(statuses.storeSessionStatus(Connected), Connecting);
    EXPECT_EQ(statuses.getSessionStatus(), Connected);
    EXPECT_TRUE(host->events().empty());
}

TEST_F(SessionStatusMachineTest, ChartRuleFollowsThePublicStatus)
{
    struct Case
    {
        int mode;
        uint32_t internalChart;
        ZTGSessionStatus to;
        ZTGChartSessionStatus from;
        ZTGChartSessionStatus expected;
    };
    using C = ZTGChartSessionStatus;
    // The first three rows show what Connected needs: in mode 1 the chart follows at once, even
    // with its internal status disconnected, while in mode 2 it stays Connecting until the
    // internal status is InternalConnected. The last two rows are statuses that leave the chart as
    // it was.
    const Case cases[] = {
        {1, InternalDisconnected, Connected, C::Connecting, C::Connected},
        {2, InternalDisconnected, Connected, C::Connecting, C::Connecting},
        {2, InternalConnected, Connected, C::Connecting, C::Connected},
        {1, InternalConnected, Reconnecting, C::Connected, C::Reconnecting},
        {2, InternalConnected, Disconnecting, C::Connected, C::Disconnecting},
        {1, InternalConnected, Disconnected, C::Connected, C::Disconnected},
        {1, InternalConnected, TradingSessionRequested, C::Connecting, C::Connecting},
        {1, InternalConnected, SessionLost, C::Connected, C::Connected},
    };
    for (const Case &c : cases) {
        // All the rows share one machine, so each sets mode, internal status and starting status
        // again; otherwise a row would start from the result of the one before.
        statuses.setChartSessionMode(c.mode);
        statuses.setInternalChartSessionStatus(c.internalChart);
        statuses.setChartSessionStatus(c.from);
        statuses.applyChartRule(c.to);
        EXPECT_EQ(statuses.getChartSessionStatus(), c.expected) << "mode " << c.mode << " to " << c.to;
    }
}

TEST_F(SessionStatusMachineTest, ChartListenersHearOnlyInSeparateMode)
{
    auto chart = makeRef<ChartRecorder>();
    statuses.subscribeChartSessionStatus(chart.get());
    statuses.setChartSessionStatus(ZTGChartSessionStatus::Connecting); // mode 1: silent
    statuses.setChartSessionMode(kChartSessionModeSeparate);
    statuses.setChartSessionStatus(ZTGChartSessionStatus::Connected);
    statuses.setChartSessionStatus(ZTGChartSessionStatus::Connected); // unchanged: silent
    // The 3 is the value of ZTGChartSessionStatus::Connected, the one change made in separate
    // mode. Hearing the earlier Connecting or the repeated Connected would add an element.
    EXPECT_THAT(chart->heard, ElementsAre(3));
    statuses.unsubscribeChartSessionStatus(chart.get());
}

TEST_F(SessionStatusMachineTest, InternalStatusChangesOnlyFromTheirStates)
{
    EXPECT_FALSE(statuses.changeInternalTradeSessionStatusIfNotEqual());  // 0 stays
    EXPECT_FALSE(statuses.changeInternalTradeSessionStatusIfNotEqual2()); // 0 stays
    // A compare and set: the first call finds InternalDisconnected and moves on, the same call
    // again finds InternalConnecting and fails, so only one of two callers can start.
    EXPECT_TRUE(statuses.changeInternalTradeSessionStatusIfEqual(InternalDisconnected, InternalConnecting));
    EXPECT_FALSE(statuses.changeInternalTradeSessionStatusIfEqual(InternalDisconnected, InternalConnecting));
    EXPECT_TRUE(statuses.changeInternalTradeSessionStatusIfNotEqual2()); // 2 -> 3
    EXPECT_EQ(statuses.getInternalTradeSessionStatus(), InternalDisconnecting);
    EXPECT_FALSE(statuses.changeInternalTradeSessionStatusIfNotEqual2()); // 3 stays: a logout under way
    // The two variants differ here: from InternalDisconnecting this one still reports true, while
    // the other reports false.
    EXPECT_TRUE(statuses.changeInternalTradeSessionStatusIfNotEqual());   // 3 -> 3 at destruction
    statuses.setInternalTradeSessionStatus(InternalConnectedProcessing);
    EXPECT_TRUE(statuses.changeInternalTradeSessionStatusIfNotEqual());
    EXPECT_EQ(statuses.getInternalTradeSessionStatus(), InternalDisconnecting);
}

} // namespace
} // namespace ztg::test
