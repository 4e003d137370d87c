// Many host threads sending at once over one session: every request is answered to the
// response listeners exactly once, none lost, none twice.
#include "e2e/RequestRoadEndToEnd.h"

#include <map>
#include <thread>
#include <vector>

namespace ztg::test {
namespace {

constexpr int kThreads = 4;
constexpr int kRequestsPerThread = 2500; // 10,000 in all

/// Counts completions and failures by request id.
class AnswerCounter final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *) override { count(requestId, m_completed); }
    void onRequestFailed(const char *requestId, const char *) override { count(requestId, m_failed); }
    void onTablesUpdates(IZTGResponse *) override {}

    int total()
    {
        std::lock_guard lock(m_mutex);
        return m_total;
    }
    std::map<std::string, int> completed()
    {
        std::lock_guard lock(m_mutex);
        return m_completed;
    }
    std::size_t failures()
    {
        std::lock_guard lock(m_mutex);
        return m_failed.size();
    }

private:
    void count(const char *requestId, std::map<std::string, int> &counts)
    {
        std::lock_guard lock(m_mutex);
        ++counts[requestId];
        ++m_total;
    }

    std::mutex m_mutex;
    std::map<std::string, int> m_completed; // guarded by m_mutex
    std::map<std::string, int> m_failed;    // guarded by m_mutex
    int m_total = 0;                        // guarded by m_mutex
};

class RequestRoadConcurrencyTest : public RequestRoadEndToEnd
{
};

TEST_F(RequestRoadConcurrencyTest, TenThousandRequestsFromFourThreadsAreEachAnsweredExactlyOnce)
{
    answerQel("", "0;done"); // every command
    auto counter = makeRef<AnswerCounter>();
    session->subscribeResponse(counter.get());
    std::vector<std::thread> hosts;
    for (int thread = 0; thread < kThreads; ++thread)
        hosts.emplace_back([this, thread] {
            for (int n = 0; n < kRequestsPerThread; ++n)
                send(("t" + std::to_string(thread) + "-" + std::to_string(n)).c_str());
        });
    for (std::thread &host : hosts)
        host.join();

    constexpr int kAll = kThreads * kRequestsPerThread;
    ASSERT_TRUE(eventually([&] { return counter->total() >= kAll; })) << counter->total() << " answers heard";
    ASSERT_TRUE(pushUpdateAt("01052024093000")); // everything sent before it was handled
    EXPECT_EQ(counter->total(), kAll);
    EXPECT_EQ(counter->failures(), 0u);
    const std::map<std::string, int> completed = counter->completed();
    EXPECT_EQ(completed.size(), static_cast<std::size_t>(kAll));
    for (const auto &[id, times] : completed)
        ASSERT_EQ(times, 1) << id;
    EXPECT_EQ(session->getCommunicator()->getMessageListener().registry().size(), 0u);
    session->unsubscribeResponse(counter.get());
}

} // namespace
} // namespace ztg::test
