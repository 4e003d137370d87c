#include "IZTGValueMap.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/FakeTransport.h"
#include "protocols/qel/QelRequestFactory.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/factories/RequestRulesRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

// Host threads share one factory: each builds its own requests from its own maps, reads
// the last error of its own failures, while the session lets the factory go.
TEST(QelRequestFactoryConcurrency, HostThreadsShareOneFactoryWhileTheSessionDetachesIt)
{
    RequestRulesRegistry::destroy();
    fillRequestRules();
    fillParameterNames();
    fake::FakeUserSession connection;
    fake::FakeFactorySession session;
    const Ref<QelRequestFactory> factory = makeRef<QelRequestFactory>(&connection, nullptr, &session);

    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> built{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            const Ref<IZTGValueMap> map = Ref<IZTGValueMap>::adopt(factory->createValueMap());
            map->setString(param::Command, "AcceptOrder");
            map->setInt(param::OrderID, t);
            const Ref<IZTGValueMap> broken = Ref<IZTGValueMap>::adopt(factory->createValueMap());
            broken->setString(param::Command, "Foo");
            for (int round = 0; round < kRounds; ++round) {
                // Built while the session is there, refused once it is detached. The last
                // error is the factory's, so another thread's text may stand in it.
                if (const Ref<IZTGRequest> order = Ref<IZTGRequest>::adopt(factory->createOrderRequest(map.get())))
                    ++built;
                EXPECT_FALSE(Ref<IZTGRequest>::adopt(factory->createOrderRequest(broken.get())));
                const Ref<IZTGRequest> refresh =
                    Ref<IZTGRequest>::adopt(factory->createRefreshTableRequestByAccount(Trades, "A1"));
                EXPECT_TRUE(refresh);
                const std::string text = factory->getLastError(); // a copy of this thread's own
                EXPECT_TRUE(text.empty() || text == "Command 'Foo' does not exist." ||
                            text == "The login has no trade desk yet.")
                    << text;
            }
        });
    }
    go = true;
    std::this_thread::yield();
    factory->detachSession();
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_LE(built.load(), kThreads * kRounds);
    EXPECT_EQ(connection.outstandingRequestIds, 0);
}

} // namespace
} // namespace ztg
