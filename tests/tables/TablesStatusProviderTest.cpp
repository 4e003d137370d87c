// The manager's one status over its status sources: Failed wins, Refreshed everywhere
// is loaded, anything else is loading; only a change reaches the listener.
#include "tables/TablesManagerFixture.h"
#include "tables/manager/TableStatusHolder.h"
#include "tables/manager/TablesStatusProvider.h"

#include <gmock/gmock.h>

#include <array>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct AggregateCase
{
    // The status at index i is given to source i of the fixture.
    std::array<ZTGTableStatus, 4> sources;
    ZTGTableManagerStatus expected;
};

// Four status holders feed one provider, and a recording listener notes what the provider reports.
class TablesStatusProviderTest : public ::testing::TestWithParam<AggregateCase>
{
protected:
    void SetUp() override
    {
        for (TableStatusHolder &source : sources)
            provider->addStatusSource(&source);
    }
    // The provider was given the addresses of the holders, so they are taken out before the
    // fixture that owns them is destroyed.
    void TearDown() override { provider->clearStatusSources(); }

    std::array<TableStatusHolder, 4> sources;
    Ref<RecordingManagerListener> listener = makeRef<RecordingManagerListener>();
    Ref<TablesStatusProvider> provider = makeRef<TablesStatusProvider>(listener.get(), nullptr);
};

TEST_P(TablesStatusProviderTest, TheSourcesGiveOneStatus)
{
    const AggregateCase &c = GetParam();
    // The sources change one by one and the status may pass through others on the way; only the
    // last one is compared.
    for (std::size_t i = 0; i < sources.size(); ++i)
        sources[i].setStatus(c.sources[i]);
    EXPECT_EQ(provider->getStatus(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TablesStatusProviderTest,
                         ::testing::Values(AggregateCase{{Refreshed, Refreshing, Failed, Refreshed}, TablesLoadFailed},
                                           AggregateCase{{Failed, Initial, Refreshed, Refreshed}, TablesLoadFailed},
                                           AggregateCase{{Refreshed, Initial, Refreshed, Refreshed}, TablesLoading},
                                           AggregateCase{{Refreshed, Refreshed, Refreshed, Refreshed}, TablesLoaded}));

TEST_F(TablesStatusProviderTest, OnlyAChangeReachesTheListenerAndAnotherFailureAfterARetryIsHeardAgain)
{
    // The provider stays at loading until the fourth source is Refreshed, so this loop yields a
    // single TablesLoaded.
    for (TableStatusHolder &source : sources)
        source.setStatus(Refreshed);
    // Computes the same status again, which must not reach the listener.
    provider->recalculateStatus();
    // Each of these three steps changes the common status, so each is heard: failed, loading,
    // loaded.
    sources[1].setStatus(Failed);
    sources[1].setStatus(Refreshing);
    sources[1].setStatus(Refreshed);
    EXPECT_THAT(listener->heard(), ElementsAre(TablesLoaded, TablesLoadFailed, TablesLoading, TablesLoaded));
}

TEST(TablesStatusProviderWithoutSources, AManagerInModeNoStaysLoadingAndCallsNobody)
{
    const auto listener = makeRef<RecordingManagerListener>();
    const auto manager = makeRef<TablesManager>(listener.get());
    RecordingTableSession session;
    manager->setSession(&session);
    manager->setMode(No);
    // With status sources in place this failure would give TablesLoadFailed. In mode No it changes
    // nothing, and the status stays at its starting value.
    manager->closedTrades().finishLoad(Failed);
    EXPECT_EQ(manager->getStatus(), TablesLoading);
    EXPECT_THAT(listener->heard(), IsEmpty());
    manager->detachSession();
}

} // namespace
} // namespace ztg::testing
