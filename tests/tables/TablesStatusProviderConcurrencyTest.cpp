// The manager's one status while its sources change on several threads at once: the
// host's listener is called by one thread at a time, hears only changes, in the order they
// were computed, and last hears the status the provider ends with.
#include "tables/TablesManagerFixture.h"
#include "tables/manager/TableStatusHolder.h"
#include "tables/manager/TablesStatusProvider.h"

#include <array>
#include <atomic>
#include <barrier>
#include <thread>

namespace ztg::testing {
namespace {

class OneAtATimeListener final : public TThreadSafeAddRefImpl<IZTGTableManagerListener>
{
public:
    void onStatusChanged(ZTGTableManagerStatus status, IZTGTableManager *) override
    {
        if (m_inside.fetch_add(1) != 0)
            overlapped = true;
        heard.push_back(status); // unguarded: a second caller at once is the fault
        std::this_thread::yield();
        m_inside.fetch_sub(1);
    }

    std::vector<ZTGTableManagerStatus> heard;
    std::atomic<bool> overlapped{false};

private:
    std::atomic<int> m_inside{0};
};

TEST(TablesStatusProviderConcurrency, SourcesChangingAtOnceReachTheListenerOneAtATimeAndInOrder)
{
    constexpr int kRounds = 2000;
    std::array<TableStatusHolder, 4> sources;
    const auto listener = makeRef<OneAtATimeListener>();
    const auto provider = makeRef<TablesStatusProvider>(listener.get(), nullptr);
    for (TableStatusHolder &source : sources)
        provider->addStatusSource(&source);

    std::barrier start(static_cast<std::ptrdiff_t>(sources.size()));
    std::vector<std::thread> threads;
    for (TableStatusHolder &source : sources)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                source.setStatus(round % 7 == 3 ? Failed : Refreshing);
                source.setStatus(Refreshed);
            }
        });
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_FALSE(listener->overlapped);
    ASSERT_FALSE(listener->heard.empty());
    for (std::size_t i = 1; i < listener->heard.size(); ++i)
        ASSERT_NE(listener->heard[i], listener->heard[i - 1]) << "only changes, in order; at " << i;
    EXPECT_EQ(listener->heard.back(), TablesLoaded);
    EXPECT_EQ(provider->getStatus(), TablesLoaded);
    provider->clearStatusSources();
}

} // namespace
} // namespace ztg::testing
