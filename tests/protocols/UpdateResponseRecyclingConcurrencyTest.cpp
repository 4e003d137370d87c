// The receive thread hands each push's response to a host thread that reads it later and
// lets it go there: a response is refilled only after the host's last read of it, so the
// host always reads the text it was handed.
#include "protocols/ReceivedMessages.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/responses/UpdateResponseRecycler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using namespace fake;

class HandOver
{
public:
    void put(Ref<Response> response, std::string expected)
    {
        std::lock_guard lock(m_mutex);
        m_items.emplace_back(std::move(response), std::move(expected));
        m_ready.notify_one();
    }
    /// False once the last item was taken after close.
    bool take(Ref<Response> &response, std::string &expected)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_items.empty() || m_closed; });
        if (m_items.empty())
            return false;
        response = std::move(m_items.front().first);
        expected = std::move(m_items.front().second);
        m_items.pop_front();
        return true;
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<Ref<Response>, std::string>> m_items;
    bool m_closed = false;
};

TEST(UpdateResponseRecyclingConcurrency, AHostThreadReadsTheTextItWasHanded)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i)
        texts.push_back("H;0115202410300" + std::to_string(i) + "\nOFFER;U;1;1.090" + std::to_string(i) + "\n");
    std::vector<FakeFieldGroup> messages;
    for (const std::string &text : texts)
        messages.push_back(qelUpdate(text.c_str(), "S1"));

    HandOver handOver;
    std::atomic<int> mismatches{0};
    std::thread host([&] {
        Ref<Response> response;
        std::string expected;
        while (handOver.take(response, expected)) {
            if (response->getData() != expected)
                ++mismatches;
            response = nullptr; // let go on this thread
        }
    });
    UpdateResponseRecycler recycler;
    int handed = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t which = static_cast<std::size_t>(round) % messages.size();
        const Ref<Response> response = recycler.responseOf(&messages[which]);
        ASSERT_TRUE(response);
        if (response->getData() != texts[which])
            ++mismatches;
        if (round % 3 != 0) { // the other pushes nobody keeps
            handOver.put(response, texts[which]);
            ++handed;
        }
    }
    handOver.close();
    host.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(handed, 0);
}

} // namespace
} // namespace ztg
