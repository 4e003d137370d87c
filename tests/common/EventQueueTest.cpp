/*
 * Covers the single-threaded rules of UpdateEventQueue and AllEventQueue: capacity, order,
 * copying, listeners and takes that give up. Rows go in by push or through a receiver, and come
 * out by a pop that passes a reference to the caller. Reference counts are the main evidence, as a
 * CountedRow starts at 1 and should return to 1 once the queue has let go. In copy mode the queue
 * calls a cloner function, here one that logs the types it was asked for.
 */
#include "common/queues/ConcurrentQueue.h"
#include "common/queues/EventQueueRecievers.h"

#include "CountedRow.h"
#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ztg {
namespace {

using testing::CountedRow;
using testing::nameOf;

// Global because the cloner is passed as a plain function pointer and cannot capture a test's
// state. The fixture clears it before each test.
std::vector<ZTGTableType> g_clonedAs;

// The records' cloneRow for counted rows: a copy named "<name>-copy" of the asked type.
void cloneCountedRow(IZTGRow **result, IZTGRow *source, ZTGTableType type)
{
    // The new row's single reference is detached from its Ref, so it passes to whoever receives
    // the result.
    g_clonedAs.push_back(type);
    *result = CountedRow::make(nameOf(source) + "-copy", type).detach();
}

// A host listener: records what it is told, and may run an action first.
class RecordingListener : public IZTGUpdateEventQueueListener, public IZTGAllEventQueueListener
{
public:
    int addRef() override { return ++references; }
    int release() override { return --references; } // lives on the test's stack
    void onItemPushed(IZTGRow *row) override
    {
        // The action runs before the row's name is read, which lets a test release the row first
        // and then see whether it is still alive.
        if (action)
            action();
        seen.push_back(nameOf(row));
    }
    void onItemPushed(IZTGAllEventQueueItem *item) override
    {
        // An item without a row is recorded by its status number.
        seen.push_back(item->getRow() ? nameOf(item->getRow()) : "status " + std::to_string(item->getStatus()));
    }

    int references = 1;
    std::vector<std::string> seen;
    std::function<void()> action;
};

class EventQueues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        allocateThreadEventLockSlot();
        g_clonedAs.clear();
    }
    void TearDown() override { freeThreadEventLockSlot(); }
};

// Takes one row without waiting and fails the test if there is none. The caller owns the reference
// and must release it.
IZTGRow *popped(IZTGUpdateEventQueue &queue)
{
    IZTGRow *row = nullptr;
    EXPECT_TRUE(queue.popTimeout(row, 0));
    return row;
}

TEST_F(EventQueues, HoldsAtMost1025RowsAndRefusesTheNextGivingItsReferenceBack)
{
    UpdateEventQueue queue(Offers, Insert, false, nullptr);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.getTableType(), Offers);
    EXPECT_EQ(queue.getUpdateType(), Insert);
    const Ref<CountedRow> row = CountedRow::make("r");
    for (int i = 0; i < 1025; ++i)
        ASSERT_TRUE(queue.push(row.get())) << "push " << i + 1;
    // One reference is the test's own and 1025 belong to the queue. The two refused pushes below
    // must leave the total at 1026.
    EXPECT_EQ(row->references(), 1026);
    EXPECT_FALSE(queue.push(row.get()));
    EXPECT_FALSE(queue.push(row.get()));
    EXPECT_EQ(row->references(), 1026);
    EXPECT_EQ(queue.refusedPushes(), 2u);
    // This gives up the reference that the popWait below will hand over, as both concern the same
    // row. The count goes to 1025, the next push makes it 1026, and clear removes 1025, leaving 1.
    row->release(); // one taken, then accepted again
    IZTGRow *first = nullptr;
    ASSERT_TRUE(queue.popWait(first));
    EXPECT_TRUE(queue.push(row.get()));
    queue.clear();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(row->references(), 1);
}

TEST_F(EventQueues, RowsComeOutInPushOrderAndDestructionReleasesWhatIsLeft)
{
    // Two of the three rows are taken and released by the test; c stays queued, so only the
    // queue's destructor can bring its count back to 1.
    const Ref<CountedRow> a = CountedRow::make("a"), b = CountedRow::make("b"), c = CountedRow::make("c");
    {
        UpdateEventQueue queue(Trades, Update, false, nullptr);
        UpdateEventReciever receiver(queue);
        for (const Ref<CountedRow> &row : {a, b, c})
            receiver.pushRow(row.get());
        IZTGRow *row = popped(queue);
        EXPECT_EQ(nameOf(row), "a");
        row->release();
        EXPECT_EQ(nameOf(row = popped(queue)), "b");
        row->release();
    }
    EXPECT_EQ(a->references(), 1);
    EXPECT_EQ(b->references(), 1);
    EXPECT_EQ(c->references(), 1);
}

TEST_F(EventQueues, CopyModeHandsOutSnapshotsAndLeavesTheTablesRowAlone)
{
    UpdateEventQueue queue(Orders, Delete, true, &cloneCountedRow);
    const Ref<CountedRow> row = CountedRow::make("order", Orders);
    ASSERT_TRUE(queue.push(row.get()));
    // Still 1 after the push: the queue holds the copy and keeps no reference to the original.
    EXPECT_EQ(row->references(), 1);
    IZTGRow *copy = popped(queue);
    EXPECT_NE(copy, row.get());
    EXPECT_EQ(nameOf(copy), "order-copy");
    EXPECT_EQ(static_cast<CountedRow *>(copy)->references(), 1);
    copy->release();
    EXPECT_EQ(row->references(), 1);
    EXPECT_EQ(g_clonedAs, std::vector<ZTGTableType>{Orders});

    // Copying is asked for but no cloner is given, so the push is refused and doesn't fall back to
    // queuing the original.
    UpdateEventQueue noCloner(Orders, Delete, true, nullptr);
    EXPECT_FALSE(noCloner.push(row.get())) << "no copy, no push";
    EXPECT_EQ(row->references(), 1);
}

TEST_F(EventQueues, TheQueueOfAllTablesCopiesEachRowByItsOwnTypeAndCarriesStatusItems)
{
    // With -1 for both types the queue accepts rows of different tables and updates. The cloner
    // must therefore get the type from the row, Trades and then Offers, and not from the queue.
    AllEventQueue queue(-1, -1, true, &cloneCountedRow);
    AllEventReciever receiver(queue);
    const Ref<CountedRow> trade = CountedRow::make("trade", Trades), offer = CountedRow::make("offer", Offers);
    receiver.pushStatus(Started);
    receiver.pushRow(trade.get(), Insert);
    receiver.pushRow(offer.get(), Delete);
    EXPECT_EQ(g_clonedAs, (std::vector<ZTGTableType>{Trades, Offers}));
    EXPECT_EQ(queue.getTableType(), -1);
    EXPECT_EQ(queue.getUpdateType(), -1);

    // A status item has no row and -1 as its update type; a row item has -1 as its status. The
    // order is that of the pushes above.
    const struct
    {
        const char *row;
        int updateType, status;
    } expected[] = {{nullptr, -1, Started}, {"trade-copy", Insert, -1}, {"offer-copy", Delete, -1}};
    for (const auto &e : expected) {
        IZTGAllEventQueueItem *item = nullptr;
        ASSERT_TRUE(queue.popTimeout(item, 0));
        EXPECT_EQ(item->getUpdateType(), e.updateType);
        EXPECT_EQ(item->getStatus(), e.status);
        if (e.row) {
            ASSERT_NE(item->getRow(), nullptr);
            EXPECT_EQ(nameOf(item->getRow()), e.row);
            // The row is reached through the item, so it is released first and the item last.
            item->getRow()->release();
        } else {
            EXPECT_EQ(item->getRow(), nullptr);
        }
        item->release();
    }
    EXPECT_EQ(trade->references(), 1);
}

TEST_F(EventQueues, ARefusedAllEventsItemGivesBackItsRowReference)
{
    const Ref<CountedRow> row = CountedRow::make("r");
    {
        AllEventQueue queue(Offers, -1, false, nullptr);
        AllEventReciever receiver(queue);
        // Of 1026 items the last is refused. The row then has 1025 references from queued items
        // plus the test's own, 1026 in all.
        for (int i = 0; i < 1026; ++i)
            receiver.pushRow(row.get(), Update);
        EXPECT_EQ(row->references(), 1026);
        EXPECT_EQ(queue.refusedPushes(), 1u);
    }
    EXPECT_EQ(row->references(), 1) << "destruction released the items and their rows";
}

TEST_F(EventQueues, AListenerSubscribedTwiceIsToldTwiceAndNeedsTwoUnsubscribes)
{
    UpdateEventQueue queue(Offers, Insert, false, nullptr);
    RecordingListener listener;
    queue.subscribe(&listener);
    queue.subscribe(&listener);
    // The listener starts at 1 and each subscription adds a reference, even for a listener already
    // subscribed.
    EXPECT_EQ(listener.references, 3);
    const Ref<CountedRow> row = CountedRow::make("r");
    queue.push(row.get());
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"r", "r"}));
    queue.unsubscribe(&listener);
    EXPECT_EQ(listener.references, 2);
    queue.unsubscribe(&listener);
    // A third unsubscribe finds no entry. Releasing anyway would take the count to 0, below the
    // reference the test still owns.
    queue.unsubscribe(&listener);
    EXPECT_EQ(listener.references, 1) << "an unsubscribe with nothing subscribed releases nothing";
    queue.push(row.get());
    EXPECT_EQ(listener.seen.size(), 2u);
    queue.clear();
}

TEST_F(EventQueues, TheFiredRowOutlivesAConsumerThatTakesAndReleasesItFirst)
{
    UpdateEventQueue queue(Offers, Insert, true, &cloneCountedRow);
    RecordingListener listener;
    // The listener takes and releases the queued copy while push is still telling it about that
    // row. The push must hold a reference of its own during the call, or the name would be read
    // from a deleted row.
    listener.action = [&] { popped(queue)->release(); }; // as another thread might, first
    queue.subscribe(&listener);
    const Ref<CountedRow> row = CountedRow::make("r");
    EXPECT_TRUE(queue.push(row.get()));
    EXPECT_EQ(listener.seen, std::vector<std::string>{"r-copy"}); // read after the release
    queue.unsubscribe(&listener);
}

TEST_F(EventQueues, DestroyingTheQueueReleasesListenersStillSubscribed)
{
    // The listener is declared outside the queue's scope, so its count can be read after the queue
    // has gone.
    RecordingListener listener;
    {
        AllEventQueue queue(Offers, -1, false, nullptr);
        queue.subscribe(&listener);
        EXPECT_EQ(listener.references, 2);
    }
    EXPECT_EQ(listener.references, 1);
}

TEST_F(EventQueues, TakesOnAnEmptyQueueGiveUpByTheirLimitOrFlag)
{
    UpdateEventQueue queue(Offers, Insert, false, nullptr);
    const Ref<CountedRow> stale = CountedRow::make("stale");
    // Starting from a non-null pointer shows that a failed take writes null, and doesn't merely
    // leave the variable alone.
    IZTGRow *row = stale.get(); // overwritten with null
    EXPECT_FALSE(queue.popTimeout(row, 5));
    EXPECT_EQ(row, nullptr);
    const bool keepWaiting = false;
    // popOrCancel gives its answer only through row. With the flag already false it returns at
    // once from an empty queue.
    queue.popOrCancel(row, keepWaiting);
    EXPECT_EQ(row, nullptr);

    const Ref<CountedRow> queued = CountedRow::make("q");
    queue.push(queued.get());
    queue.popOrCancel(row, keepWaiting);
    ASSERT_EQ(row, queued.get()) << "a queued item is taken whatever the flag";
    row->release();
}

} // namespace
} // namespace ztg
