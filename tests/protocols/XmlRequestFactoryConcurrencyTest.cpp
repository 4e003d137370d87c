/*
 * Races four threads that build commands and price histories on one request factory against a
 * detach from the main thread. Every request belongs to the thread that built it, so only the
 * factory, the connection and the session are under contention. Commands have to succeed in each
 * round, while a history may come back null from the moment of the detach. The final state is
 * checked after the join, when no thread is left to change it.
 */
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/rtmp/RTMPRequestFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ztg {
namespace {

// Host threads share one XML request factory: price histories and commands are built,
// and each thread fills the dates of its own history, while the session lets the factory
// go; afterwards histories are refused and commands still built.
TEST(XmlRequestFactoryConcurrency, HostThreadsShareOneFactoryWhileTheSessionDetachesIt)
{
    fake::FakeUserSession connection;
    fake::FakeFactorySession session;
    session.tradeDesk->tablesManager->instrumentsTable->add("1", "EUR/USD");
    const Ref<RTMPRequestFactory> factory = makeRef<RTMPRequestFactory>(&connection, &session);
    const auto timeframes = Ref<IZTGTimeframeCollection>::adopt(factory->getTimeFrameCollection());
    const auto h1 = Ref<IZTGTimeframe>::adopt(timeframes->getByID("H1"));

    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<bool> go{false};
    std::atomic<int> histories{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Holds the threads until all have been created, so that their rounds overlap the
            // detach.
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                EXPECT_TRUE(Ref<IZTGRequest>::adopt(factory->createCommandRequest(139)));
                const auto history =
                    Ref<IZTGRequest>::adopt(factory->createMarketDataSnapshotRequest("EUR/USD", h1.get(), 10));
                // Null is a valid outcome once the factory is detached, so the round is skipped
                // and not failed.
                if (!history)
                    continue;
                ++histories;
                factory->fillMarketDataSnapshotRequestTime(history.get(), 45296.5, 45297.5, true, 0);
                const auto message = Ref<AFixObject>::adopt(asCarried(history.get())->getMessage());
                // Day 45297 is 6 January 2024 and .5 is noon; single digits are padded with a
                // blank.
                EXPECT_EQ(static_cast<CRTMPTradeSessionRequest &>(*message).getField("DateTo"), "2024 1 6-12: 0: 0");
            }
        });
    go = true;
    factory->detachSession();
    for (std::thread &thread : threads)
        thread.join();
    // Only the upper bound of 4 * 200 = 800 is certain, since the detach can fall into any round.
    EXPECT_LE(histories.load(), kThreads * kRounds);
    EXPECT_FALSE(Ref<IZTGRequest>::adopt(factory->createMarketDataSnapshotRequest("EUR/USD", h1.get(), 10)));
    // Every request has been released by now, so no id may still be held.
    EXPECT_EQ(connection.outstandingRequestIds, 0);
}

} // namespace
} // namespace ztg
