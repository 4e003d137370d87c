/*
 * Runs UpdateEventQueue across threads: first a blocked popWait that must end when its queue is
 * destroyed, then one pusher against one drainer. The rows are made by the test, which keeps a
 * reference to each, so pointers can still be compared and counts read after the threads have
 * joined. Both tests need the thread's event lock slot allocated before a queue is built, and free
 * it at the end.
 */
#include "common/queues/ConcurrentQueue.h"

#include "CountedRow.h"
#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using testing::CountedRow;

class CountingListener : public IZTGUpdateEventQueueListener
{
public:
    int addRef() override { return ++m_references; }
    // Only counts and never deletes, since the listener lives on the test's stack.
    int release() override { return --m_references; }
    void onItemPushed(IZTGRow *row) override
    {
        if (row->getTableType() == Offers)
            told.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<long> told{0};

private:
    std::atomic<int> m_references{1};
};

TEST(EventQueueConcurrency, APopWaitPendingWhenTheQueueIsDestroyedReturnsFalse)
{
    allocateThreadEventLockSlot();
    for (int round = 0; round < 20; ++round) {
        auto queue = std::make_unique<UpdateEventQueue>(Offers, Insert, false, nullptr);
        // The waiter uses a raw pointer, so that resetting the owner below doesn't change the
        // variable it reads.
        UpdateEventQueue *waitedOn = queue.get();
        std::optional<bool> result;
        const Ref<CountedRow> stale = CountedRow::make("stale");
        IZTGRow *row = stale.get(); // overwritten with null
        std::thread waiter([&] { result = waitedOn->popWait(row); });
        // Waits until the take is counted as inside the queue; otherwise the queue could be
        // destroyed before popWait was even entered. Twenty rounds vary the timing.
        while (waitedOn->takesInside() == 0)
            std::this_thread::yield();
        queue.reset();
        waiter.join();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(*result);
        EXPECT_EQ(row, nullptr);
    }
    freeThreadEventLockSlot();
}

TEST(EventQueueConcurrency, OneThreadPushesWhileAnotherDrainsInOrder)
{
    allocateThreadEventLockSlot();
    constexpr int kRows = 20000;
    std::vector<Ref<CountedRow>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(CountedRow::make(std::to_string(i)));
    // Declared before the queue's scope, so it outlives the queue that holds a pointer to it.
    CountingListener listener;
    std::vector<IZTGRow *> drained;
    {
        UpdateEventQueue queue(Offers, Insert, false, nullptr);
        queue.subscribe(&listener);
        long accepted = 0;
        std::thread pusher([&] {
            for (const Ref<CountedRow> &row : rows) {
                // A refused push leaves the row's count as it was, so the same row can be offered
                // again until there is room. Order is kept because the next row waits its turn.
                while (!queue.push(row.get()))
                    std::this_thread::yield(); // full: let the drain catch up
                ++accepted;
            }
        });
        std::thread drainer([&] {
            for (int i = 0; i < kRows; ++i) {
                IZTGRow *row = nullptr;
                ASSERT_TRUE(queue.popWait(row));
                drained.push_back(row);
                // The pop handed the queue's reference to this thread. The row itself survives the
                // release through the reference in rows.
                row->release();
            }
        });
        pusher.join();
        drainer.join();
        EXPECT_EQ(accepted, kRows);
        EXPECT_TRUE(queue.isEmpty());
        queue.unsubscribe(&listener);
    }
    ASSERT_EQ(drained.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(drained[i], rows[i].get()) << "at " << i;
    EXPECT_EQ(listener.told.load(), kRows);
    // One reference means that each accepted push was balanced by exactly one release.
    for (const Ref<CountedRow> &row : rows)
        ASSERT_EQ(row->references(), 1);
    freeThreadEventLockSlot();
}

} // namespace
} // namespace ztg
