/*
 * Stresses connecting, disconnecting and firing across two event locks at once. Two threads each
 * build a Side and connect their own event to the other's receivers, so the locks are needed in
 * opposite directions, while a third thread fires both events. After all threads are joined, the
 * main thread counts the calls of one last fire per event, then destroys one side while the other
 * is still connected to it.
 */
#include "common/events/Event.h"

#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

namespace {

using Cpp::Event;
using Cpp::Private::Events::ConnectionList;
using Cpp::Private::Events::ConnectionTarget;

struct Counter
{
    // Relaxed order is enough, as the totals are compared only after the threads have been joined.
    std::atomic<long> calls{0};
    void onFire(int) { calls.fetch_add(1, std::memory_order_relaxed); }
};

// What one thread constructs, so that it all stands under that thread's own lock.
struct Side
{
    Event<int> event;
    ConnectionList receivers;
    Counter counter;
};

TEST(SignalSlotEventConcurrency, ConnectsInOppositeDirectionsAcrossTwoLocksWhileAThirdThreadFires)
{
    constexpr int kConnections = 100000;
    std::unique_ptr<Side> first, second;
    // Four parties meet here: two connectors, the firer and the main thread. Nobody may use first
    // or second before both have been made.
    std::barrier ready(4);
    std::atomic<int> connecting{2};

    // Each thread connects its own event to the other's receiver list, and disconnects
    // all but every thousandth connection again, alternately from either side.
    auto connector = [&](std::unique_ptr<Side> &mine, std::unique_ptr<Side> &theirs) {
        mine = std::make_unique<Side>();
        ready.arrive_and_wait();
        for (int i = 0; i < kConnections; ++i) {
            mine->event.connect(theirs->receivers, &theirs->counter, &Counter::onFire);
            // Keeps i = 0, 1000, 2000 and so on, which is 100 connections per direction.
            if (i % 1000 == 0)
                continue;
            const ConnectionTarget target = ConnectionTarget::of(&theirs->counter, &Counter::onFire);
            ConnectionList &from = i % 2 ? static_cast<ConnectionList &>(mine->event) : theirs->receivers;
            const ConnectionList &other = i % 2 ? theirs->receivers : static_cast<ConnectionList &>(mine->event);
            // Must succeed each time: this thread alone connects and disconnects this pair of
            // lists, and it has just made the connection.
            EXPECT_TRUE(from.disconnect(other, target));
        }
        connecting.fetch_sub(1);
    };
    std::thread a(connector, std::ref(first), std::ref(second));
    std::thread b(connector, std::ref(second), std::ref(first));
    std::thread firer([&] {
        ready.arrive_and_wait();
        while (connecting.load() > 0) {
            first->event.fire(1);
            second->event.fire(2);
        }
    });
    ready.arrive_and_wait();
    a.join();
    b.join();
    firer.join();

    // The number of calls during the run depends on timing, so only the difference counts: 2 *
    // 100000 / 1000 = 200, 100 from each event.
    const long before = first->counter.calls + second->counter.calls;
    first->event.fire(1);
    second->event.fire(2);
    EXPECT_EQ(first->counter.calls + second->counter.calls - before, 2 * kConnections / 1000);
    // The fire that follows must not reach the counter destroyed here.
    first.reset(); // disconnects everything, across both locks
    second->event.fire(2);
    EXPECT_FALSE(second->receivers.contains(second->event));
}

} // namespace
