// Logins and logouts racing the price connection's loss and its re-login with tokens, the
// chart connection's opening, and the start of both once the trade desk is built late:
// every round ends in Disconnected, and the session is whole afterwards (run under
// ThreadSanitizer).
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

class LaterTradeDeskRaceTest : public SeparateSessionsEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override { data.accounts.at("alice").withheldExtra = {"139"}; }
};

TEST_F(LaterTradeDeskRaceTest, LogoutsRacingTheStartOfThePriceAndChartLoginsLeaveEveryRoundDisconnected)
{
    session->setChartSessionMode(1);
    for (int round = 0; round < 30; ++round) {
        ASSERT_TRUE(login("alice")) << round;
        if (round % 3 == 1) { // sometimes the sides are being started, sometimes done
            eventually([&] { return session->getCommunicator()->getPriceSession(); });
        } else if (round % 3 == 2) {
            ASSERT_TRUE(reaches(Connected)) << round;
        }
        ASSERT_TRUE(logoutAndWait()) << round;
    }
    ASSERT_TRUE(loginAndWait("alice"));
    EXPECT_EQ(loggedIn("PriceServer").size(), 1u);
    EXPECT_EQ(loggedIn("ChartServer").size(), 1u);
}

} // namespace
} // namespace ztg::test
