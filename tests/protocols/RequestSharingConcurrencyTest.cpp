/*
 * Shares reference-counted requests, the rules registry and timeframes between several threads and
 * checks that counts and values stay right. The parallel work goes through runTogether, which
 * joins its threads before it returns, so the checks after it see the final state. Requests and
 * timeframes are held in Ref, and what their getters return is adopted so that the reference is
 * given back.
 */
#include "protocols/requests/CommandRequest.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "protocols/timeframes/TimeFrameCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace ztg {
namespace {

constexpr int kThreads = 6;

// Calls work with the indexes 0 to 5, one thread for each, and joins them all, so a caller may
// capture its locals by reference.
void runTogether(const std::function<void(int)> &work)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread &thread : threads)
        thread.join();
}

class CountedRequest final : public BaseRequest
{
public:
    explicit CountedRequest(std::atomic<int> &destroyed) : BaseRequest("child"), m_destroyed(destroyed) {}
    ~CountedRequest() override { ++m_destroyed; }

private:
    std::atomic<int> &m_destroyed;
};

TEST(RequestSharingConcurrency, ThreadsReadAndReleaseASharedBatchAndEachChildDiesOnce)
{
    constexpr int kChildren = 8;
    std::atomic<int> destroyed{0};
    Ref<CommandRequest> batch = makeRef<CommandRequest>("batch", 34);
    batch->setParam("Amount", "1000");
    for (int i = 0; i < kChildren; ++i)
        batch->addChild(new CountedRequest(destroyed));

    // Six references are made before the test drops its own, so the batch dies with whichever
    // thread lets go last.
    std::vector<Ref<CommandRequest>> holders(kThreads, batch);
    batch.reset();
    runTogether([&](int t) {
        Ref<CommandRequest> mine = std::move(holders[static_cast<size_t>(t)]);
        for (int round = 0; round < 2000; ++round) {
            // getChildRequest hands over a reference. Without adopt and reset the child would
            // outlive the batch and the count would stay below 8.
            for (int i = 0; i < mine->getChildrenCount(); ++i)
                Ref<IZTGRequest>::adopt(mine->getChildRequest(i)).reset();
            EXPECT_TRUE(mine->hasParam("AMOUNT"));
        }
    });
    EXPECT_EQ(destroyed.load(), kChildren);
}

TEST(RequestSharingConcurrency, ConcurrentFirstUseOfTheRulesRegistryAgreesOnOneObject)
{
    // An instance left by an earlier test would leave no first use to race for.
    RequestRulesRegistry::destroy();
    std::vector<RequestRulesRegistry *> seen(kThreads);
    runTogether([&](int t) { seen[static_cast<size_t>(t)] = RequestRulesRegistry::getInstance(); });
    for (RequestRulesRegistry *registry : seen)
        EXPECT_EQ(registry, seen.front());

    // The tables are filled before the threads start, so the threads below only read.
    fillRequestRules();
    fillParameterNames();
    runTogether([](int) {
        const RequestRulesRegistry &registry = *RequestRulesRegistry::getInstance();
        for (int round = 0; round < 2000; ++round) {
            ASSERT_NE(registry.getRequired("OM"), nullptr);
            EXPECT_EQ(registry.getRequired("OM")->size(), 4u);
            EXPECT_STREQ(registry.getParameterName(3), "OfferID");
        }
    });
}

TEST(RequestSharingConcurrency, QueryDepthsChangeWhileHostThreadsReadTimeframes)
{
    Ref<TimeFrameCollection> collection = TimeFrameCollection::fillStandard();
    Ref<IZTGTimeframe> h4 = Ref<IZTGTimeframe>::adopt(collection->getByID("H4"));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        auto *timeframe = static_cast<TimeFrame *>(h4.get());
        for (int depth = 0; depth < 20000; ++depth)
            timeframe->setQueryDepth(depth);
        // Set after the last depth, so the readers loop while depths still change.
        done = true;
    });
    runTogether([&](int) {
        while (!done.load()) {
            Ref<IZTGTimeframe> read = Ref<IZTGTimeframe>::adopt(collection->getByID("H4"));
            // -1 is the depth before the first write; the written ones run from 0 to 19999.
            EXPECT_GE(read->getQueryDepth(), -1);
            EXPECT_LT(read->getQueryDepth(), 20000);
        }
    });
    writer.join();
    EXPECT_EQ(h4->getQueryDepth(), 19999);
}

} // namespace
} // namespace ztg
