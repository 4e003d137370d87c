// The login's calculators over loopback: the pip-cost calculator exists only for a login
// that keeps its tables, the instrument data for any login; both end with the login.
#include "IZTGInstrumentInfoProvider.h"
#include "IZTGPipCostCalculator.h"
#include "e2e/SampleDataEndToEnd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ztg::test {
namespace {

// Checks when a session hands out its two calculators by logging in with and without tables and
// asking before, during and after the login. The table setting is chosen before the login starts.
// Both getters return null outside a login, while a reference kept by the host outlives the
// logout.
class SessionCalculatorsEndToEndTest : public SampleDataEndToEnd
{
protected:
    Ref<IZTGPipCostCalculator> pipCost() { return Ref<IZTGPipCostCalculator>::adopt(session->getPipCostCalculator()); }
    Ref<IZTGInstrumentInfoProvider> instruments()
    {
        return Ref<IZTGInstrumentInfoProvider>::adopt(session->getInstrumentInfoProvider());
    }
};

TEST_F(SessionCalculatorsEndToEndTest, TableManagerLoginsGetAPipCostCalculatorUntilLogout)
{
    EXPECT_FALSE(instruments()) << "no login yet";
    session->useTableManager(Yes, nullptr);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    const Ref<IZTGPipCostCalculator> calculator = pipCost();
    ASSERT_TRUE(calculator);
    const Ref<IZTGInstrumentInfoProvider> info = instruments();
    ASSERT_TRUE(info);
    EXPECT_EQ(instruments().get(), info.get()) << "one provider per login";
    // An unknown instrument is answered with -1 for the unit size and 0 for the type, not with an
    // exception.
    EXPECT_EQ(info->getBaseUnitSize("NO/SUCH"), -1);
    EXPECT_EQ(info->getInstrumentType("NO/SUCH"), 0);

    ASSERT_TRUE(logoutAndWait());
    EXPECT_FALSE(pipCost());
    EXPECT_FALSE(instruments());
    // The kept calculator answers NaN once its login is over. NaN is unequal even to itself, so
    // isnan is needed here.
    EXPECT_TRUE(std::isnan(calculator->getPipCost(nullptr, "EUR/USD", 1, 1))) << "kept references stay usable";
}

TEST_F(SessionCalculatorsEndToEndTest, LoginsWithoutTablesHaveNoPipCostCalculator)
{
    session->useTableManager(No, nullptr);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    EXPECT_FALSE(pipCost());
    EXPECT_TRUE(instruments());
}

} // namespace
} // namespace ztg::test
