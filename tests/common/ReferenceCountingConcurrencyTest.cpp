/*
 * Checks that a counted object starts with one reference and is destroyed when the last is
 * released, by hand, through Ref and from two threads. The tests share one destruction counter, so
 * each sets it to zero first.
 */
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "IAddRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ztg {
namespace {

std::atomic<int> g_destroyed{0};

class Counted : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    ~Counted() override { ++g_destroyed; }
};

TEST(ReferenceCounting, CountsAndDestroysAtZero)
{
    g_destroyed = 0;
    auto *object = new Counted;
    EXPECT_EQ(object->addRef(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ReferenceCounting, RefAdoptsSharesAndReleases)
{
    g_destroyed = 0;
    {
        Ref<Counted> first = makeRef<Counted>();
        Ref<Counted> second = first;
        Ref<IAddRef> asBase = second;
        // makeRef takes over the initial reference, the two copies make three, and this manual one
        // is the fourth. It must be released by hand, or the object would outlive the scope.
        EXPECT_EQ(first->addRef(), 4);
        first->release();
    }
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ReferenceCounting, TwoThreadsKeepTheCountExact)
{
    g_destroyed = 0;
    Ref<Counted> object = makeRef<Counted>();
    auto hammer = [&] {
        for (int i = 0; i < 1000000; ++i) {
            object->addRef();
            object->release();
        }
    };
    std::thread a(hammer), b(hammer);
    a.join();
    b.join();
    // The loops are balanced and object holds one reference throughout, so a lost update would
    // show here as a number other than 2.
    EXPECT_EQ(object->addRef(), 2);
    object->release();
    object.reset();
    EXPECT_EQ(g_destroyed, 1);
}

} // namespace
} // namespace ztg
