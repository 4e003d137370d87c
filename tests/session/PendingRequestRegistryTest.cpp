// The registry of requests waiting for their answer: leaves by exact id, in sending
// order, one reference each.
#include "protocols/requests/CommandRequest.h"
#include "session/PendingRequestRegistry.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

/// References on request besides the caller's.
int extraReferences(IZTGRequest *request)
{
    // addRef returns the new count, so a request held only by its caller gives 2 here and the
    // result is 0; with one registry entry it gives 3 and the result is 1. The release undoes the
    // probe, so the helper leaves the count as it found it.
    const int count = request->addRef();
    request->release();
    return count - 2;
}

Ref<CommandRequest> batchOf(const char *id, std::initializer_list<const char *> childIds)
{
    // detach gives each child's only reference to the batch, so afterwards nothing but the batch
    // keeps the children alive.
    auto batch = makeRef<CommandRequest>(id, 34);
    for (const char *childId : childIds)
        batch->addChild(makeRef<CommandRequest>(childId, 34).detach());
    return batch;
}

TEST(PendingRequestRegistryTest, ARequestIsTakenOnceByItsExactId)
{
    PendingRequestRegistry registry;
    auto request = makeRef<CommandRequest>("Order-1", 34);
    registry.add(request.get());
    EXPECT_EQ(extraReferences(request.get()), 1);
    // Near misses in letter case, a missing last character, an extra character and the empty id:
    // none may match, and none may use up the entry.
    for (const char *other : {"order-1", "Order-", "Order-10", ""})
        EXPECT_FALSE(registry.take(other)) << other;
    EXPECT_FALSE(registry.take(nullptr));
    const Ref<IZTGRequest> taken = registry.take("Order-1");
    EXPECT_EQ(taken.get(), request.get());
    EXPECT_FALSE(registry.take("Order-1"));
    // The count is still 1 because the reference moved from the registry into taken, which is
    // alive at this point.
    EXPECT_EQ(extraReferences(request.get()), 1) << "the registry's reference went to the taker";
}

TEST(PendingRequestRegistryTest, ABatchIsRegisteredAsItsLeaves)
{
    PendingRequestRegistry registry;
    auto inner = batchOf("inner", {"C", "D"});
    auto batch = batchOf("batch", {"A", "B"});
    batch->addChild(inner.share());
    // The tree is A, B and inner with C and D, so the nesting is flattened into 4 entries and
    // neither batch id can be taken.
    registry.add(batch.get());
    EXPECT_EQ(registry.size(), 4u);
    EXPECT_FALSE(registry.take("batch"));
    EXPECT_FALSE(registry.take("inner"));
    for (const char *leaf : {"A", "B", "C", "D"})
        EXPECT_TRUE(registry.take(leaf)) << leaf;
    // Each leaf taken in the loop was a temporary that has released its reference, so what is
    // counted here is only what the registry might still hold on the batches themselves.
    EXPECT_EQ(extraReferences(batch.get()), 0);
    EXPECT_EQ(extraReferences(inner.get()), 1) << "only the batch holds the inner batch again";
}

TEST(PendingRequestRegistryTest, TheSameIdTwiceIsTakenTwiceInSendingOrder)
{
    PendingRequestRegistry registry;
    auto first = makeRef<CommandRequest>("R", 19);
    auto second = makeRef<CommandRequest>("R", 20);
    registry.add(first.get());
    registry.add(second.get());
    // The same object is pending twice under one id and holds two entries, so the takes give
    // first, second, first and then nothing.
    registry.add(first.get());
    EXPECT_EQ(registry.take("R").get(), first.get());
    EXPECT_EQ(registry.take("R").get(), second.get());
    EXPECT_EQ(registry.take("R").get(), first.get());
    EXPECT_FALSE(registry.take("R"));
}

TEST(PendingRequestRegistryTest, RemovingARequestLeavesAnotherOfTheSameIdPending)
{
    PendingRequestRegistry registry;
    auto kept = makeRef<CommandRequest>("R", 19);
    auto unsent = batchOf("R", {"R", "X"});
    registry.add(kept.get());
    registry.add(unsent.get());
    // Removal goes by the object's own leaves and not by id alone: the batch's R and X make 2,
    // while kept stays pending although its id is also R.
    EXPECT_EQ(registry.remove(unsent.get()), 2u);
    EXPECT_EQ(registry.remove(unsent.get()), 0u);
    EXPECT_FALSE(registry.take("X"));
    EXPECT_EQ(registry.take("R").get(), kept.get());
    EXPECT_EQ(registry.remove(nullptr), 0u);
}

TEST(PendingRequestRegistryTest, TakingAllAndDestructionGiveEveryReferenceBack)
{
    auto a = makeRef<CommandRequest>("A", 19);
    auto b = makeRef<CommandRequest>("B", 19);
    {
        PendingRequestRegistry registry;
        registry.add(b.get());
        registry.add(a.get());
        registry.add(a.get());
        const std::vector<Ref<IZTGRequest>> all = registry.takeAll();
        ASSERT_EQ(all.size(), 3u);
        // The entries were added as b, a, a but come back as a, a, b, so takeAll goes by id first.
        EXPECT_EQ(all[0].get(), a.get());
        EXPECT_EQ(all[2].get(), b.get());
        EXPECT_EQ(registry.size(), 0u);
        // These two entries are left in the registry on purpose, so that its destructor has
        // references to give back when the scope ends, together with those held by all.
        registry.add(a.get());
        registry.add(b.get());
    }
    EXPECT_EQ(extraReferences(a.get()), 0);
    EXPECT_EQ(extraReferences(b.get()), 0);
}

} // namespace
} // namespace ztg
