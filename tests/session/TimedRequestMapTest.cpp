/*
 * Checks that TimedRequestMap holds one reference per request and hands out those whose timeout
 * has run out. Timeouts are stamped in milliseconds against a server time in days, and the map is
 * then asked at later times.
 */
#include "protocols/requests/CommandRequest.h"
#include "session/TimedRequestMap.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

constexpr double kSentAt = 45000.5;
// Server times count in days, so one second after sending is kSentAt + 1000 * kMillisecond.
constexpr double kMillisecond = 1.0 / 86400000.0;

/// References held on request besides the caller's own.
int extraReferences(BaseRequest *request)
{
    // Relies on addRef returning the new count: with the caller's reference alone it gives 2, so
    // the result is 0; with the map's as well it gives 3, so 1.
    const int count = request->addRef();
    request->release();
    return count - 2;
}

TEST(TimedRequestMap, HoldsOneReferencePerRequestUntilItLeaves)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>("R1", 34);
    {
        TimedRequestMap map;
        map.insert(request.get());
        map.insert(request.get());
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(extraReferences(request.get()), 1);
        EXPECT_TRUE(map.erase(request.get()));
        EXPECT_FALSE(map.erase(request.get()));
        EXPECT_EQ(extraReferences(request.get()), 0);

        map.insert(request.get());
        map.clear();
        EXPECT_FALSE(map.contains(request.get()));
        EXPECT_EQ(extraReferences(request.get()), 0);
        // Left in the map so that the closing brace exercises the destructor.
        map.insert(request.get());
    }
    EXPECT_EQ(extraReferences(request.get()), 0) << "the map gives its references back when destroyed";
}

TEST(TimedRequestMap, TakesOutOnlyTheRequestsWhoseTimeoutHasPassed)
{
    TimedRequestMap map;
    Ref<CommandRequest> quick = makeRef<CommandRequest>("R1", 34);
    Ref<CommandRequest> slow = makeRef<CommandRequest>("R2", 34);
    Ref<CommandRequest> noServerTime = makeRef<CommandRequest>("R3", 34);
    quick->timeout().stamp(1000, kSentAt);
    slow->timeout().stamp(60000, kSentAt);
    noServerTime->timeout().stamp(1, 0.0); // sent before any server time was known: never expires
    for (CommandRequest *request : {quick.get(), slow.get(), noServerTime.get()})
        map.insert(request);

    EXPECT_TRUE(map.takeExpired(kSentAt + 999 * kMillisecond).empty());
    // Reaching the timeout exactly is enough: 999 ms took nothing, 1000 ms takes quick.
    const std::vector<Ref<BaseRequest>> expired = map.takeExpired(kSentAt + 1000 * kMillisecond);
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].get(), quick.get());
    EXPECT_EQ(map.size(), 2u);
    // One day on, slow's 60000 ms have passed; quick left the map with the earlier call and is not
    // returned again.
    EXPECT_TRUE(map.takeExpired(kSentAt + 1.0).size() == 1u);
    EXPECT_TRUE(map.contains(noServerTime.get()));
}

} // namespace
} // namespace ztg
