// Under ThreadSanitizer: the receive thread takes the expired requests (an empty map
// without a lock) while a sending thread inserts them.
#include "protocols/requests/CommandRequest.h"
#include "session/TimedRequestMap.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace ztg {
namespace {

constexpr double kSentAt = 45000.5;

TEST(TimedRequestMapConcurrency, EveryRequestInsertedWhileTheReceiverTakesIsTakenOnce)
{
    constexpr int kRequests = 2000;
    std::vector<Ref<CommandRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(makeRef<CommandRequest>(("R" + std::to_string(i)).c_str(), 34));
        requests.back()->timeout().stamp(1, kSentAt); // expired at any later server time
    }
    TimedRequestMap map;
    std::set<BaseRequest *> taken;
    std::thread receiver([&] {
        while (taken.size() < requests.size())
            for (const Ref<BaseRequest> &request : map.takeExpired(kSentAt + 1.0))
                EXPECT_TRUE(taken.insert(request.get()).second) << "taken twice";
    });
    for (const Ref<CommandRequest> &request : requests)
        map.insert(request.get());
    receiver.join();
    EXPECT_EQ(map.size(), 0u);
}

} // namespace
} // namespace ztg
