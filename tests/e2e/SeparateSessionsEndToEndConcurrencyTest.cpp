// Logins and logouts racing the price connection's loss and its re-login with tokens, and
// the chart connection's opening: every round ends in Disconnected, and the session is
// whole afterwards (run under ThreadSanitizer).
#include "e2e/SeparateSessionsEndToEnd.h"

#include <gtest/gtest.h>

namespace ztg::test {
namespace {

class SeparateSessionsRaceTest : public SeparateSessionsEndToEnd
{
};

TEST_F(SeparateSessionsRaceTest, PriceClosesRacingLogoutsLeaveEveryRoundDisconnected)
{
    session->setChartSessionMode(2);
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(loginAndWait("alice")) << round;
        server->closeSessions(sim::SimTarget::price());
        if (round % 2 == 1) // sometimes the relogger is under way, sometimes done
            eventually([&] { return loggedIn("PriceServer").size() == 1; });
        ASSERT_TRUE(logoutAndWait()) << round;
    }
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_EQ(loggedIn("PriceServer").size(), 1u);
}

TEST_F(SeparateSessionsRaceTest, ReleasingTheSessionWhileItsReloggerRunsJoinsEverything)
{
    session->setChartSessionMode(0);
    ASSERT_TRUE(loginAndWait("alice"));
    server->changeData([](sim::SimData &data) { data.serverKinds["PriceServer"].refuseLogins = 2; });
    server->closeSessions(sim::SimTarget::price());
    ASSERT_TRUE(eventually([&] { return tokenRequests() >= 2; }));
    closeSession(); // logout and release while attempts go on
}

} // namespace
} // namespace ztg::test
