/*
 * Checks what a row store does on insert, replace, remove, purge, walk and destruction. A Recorder
 * connected to the store's events turns each call into a line of text, so the kind and order of
 * events can be compared as a list, while the rows' reference counts show who still owns them.
 * Tests often connect the recorder after filling the store, which keeps the preparing inserts out
 * of that list. Two insertion rules are covered: the usual one replaces a row whose id is present,
 * the add-only one refuses the new row.
 */
#include "common/containers/RowStore.h"

#include "CountedRow.h"
#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using testing::CountedRow;
using testing::nameOf;
using Calls = std::vector<std::string>;

// Records every row event of a store as "event id row [previous]".
struct Recorder
{
    Calls calls;
    // Runs inside the added handler, after the call is recorded, so a test can look at the store
    // at that moment or throw from it.
    std::function<void()> duringAdded;
    Cpp::Private::Events::ConnectionList side;

    void onAdded(const char *id, IZTGRow *row)
    {
        calls.push_back("added " + std::string(id) + " " + nameOf(row));
        if (duringAdded)
            duringAdded();
    }
    void onChanged(const char *id, IZTGRow *row, IZTGRow *previous)
    {
        calls.push_back("changed " + std::string(id) + " " + nameOf(row) + " " + nameOf(previous));
    }
    void onDeleted(const char *id, IZTGRow *row) { calls.push_back("deleted " + std::string(id) + " " + nameOf(row)); }
    void onEachRow(const char *id, IZTGRow *row) { calls.push_back("each " + std::string(id) + " " + nameOf(row)); }

    template <class Store>
    void listenTo(Store &store)
    {
        // eachRow is left out, because the list it is connected through decides whether forEach()
        // fires it.
        RowStoreEvents &events = store.events();
        events.added.connect(side, this, &Recorder::onAdded);
        events.changed.connect(side, this, &Recorder::onChanged);
        events.deleted.connect(side, this, &Recorder::onDeleted);
    }
};

using Store = RowStore<CountedRow>;
using SummaryStore = RowStore<CountedRow, AddOnlyInsertion>;

class RowStores : public ::testing::Test
{
protected:
    // The slot belongs to the calling thread. It exists before the test body makes a store and is
    // freed when the body's stores are gone.
    void SetUp() override { allocateThreadEventLockSlot(); }
    void TearDown() override { freeThreadEventLockSlot(); }
};

TEST_F(RowStores, InsertAddsOrReplacesAndCountsAnAddedRowAfterItsHandlers)
{
    Store store;
    Recorder recorder;
    recorder.listenTo(store);
    std::vector<std::size_t> sizesSeen;
    recorder.duringAdded = [&] { sizesSeen.push_back(store.size()); };
    const Ref<CountedRow> first = CountedRow::make("r1"), second = CountedRow::make("r2");

    EXPECT_TRUE(store.insertRow("A", first));
    EXPECT_FALSE(store.insertRow("A", second));
    EXPECT_EQ(recorder.calls, (Calls{"added A r1", "changed A r2 r1"}));
    // One entry of value 0: the handler ran before the new row was counted, and the replacement
    // fired changed instead of added.
    EXPECT_EQ(sizesSeen, std::vector<std::size_t>{0});
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(first->references(), 1) << "the store let the replaced row go";
    EXPECT_EQ(second->references(), 2);
    Ref<CountedRow> found;
    ASSERT_TRUE(store.find("A", found));
    EXPECT_EQ(found, second);
    EXPECT_FALSE(store.find("B", found));
}

TEST_F(RowStores, AThrowingAddedHandlerLeavesTheRowStoredCountedAndReferencedAsUsual)
{
    auto referencesAfterInsert = [](bool throwing) {
        Store store;
        Recorder recorder;
        recorder.listenTo(store);
        if (throwing)
            recorder.duringAdded = [] { throw std::runtime_error("listener failed"); };
        const Ref<CountedRow> row = CountedRow::make("r");
        if (throwing)
            EXPECT_THROW(store.insertRow("A", row), std::runtime_error);
        else
            EXPECT_TRUE(store.insertRow("A", row));
        EXPECT_EQ(store.size(), 1u);
        Ref<CountedRow> found;
        EXPECT_TRUE(store.find("A", found));
        EXPECT_EQ(found, row);
        // At this point the local, the store and found each hold the row, so a reference lost or
        // leaked on the throwing path would make the two results differ.
        return row->references();
    };
    EXPECT_EQ(referencesAfterInsert(true), referencesAfterInsert(false));
}

TEST_F(RowStores, TheSummaryStoreRefusesAPresentIdAndReleasesTheRefusedRow)
{
    SummaryStore store;
    Recorder recorder;
    const Ref<CountedRow> a = CountedRow::make("a"), b = CountedRow::make("b");
    EXPECT_TRUE(store.insertRow("A", a));
    recorder.listenTo(store);
    // The recorder was connected after the first insert, so the empty list below shows that a
    // refused insert fires nothing.
    EXPECT_FALSE(store.insertRow("A", b));
    EXPECT_EQ(recorder.calls, Calls{});
    EXPECT_EQ(b->references(), 1);
    Ref<CountedRow> found;
    ASSERT_TRUE(store.find("A", found));
    EXPECT_EQ(found, a);
}

TEST_F(RowStores, APurgeAfterARefreshRemovesTheRowsNotWrittenAgain)
{
    Store store;
    Recorder recorder;
    for (const char *id : {"A", "B", "C", "D"})
        store.insertRow(id, CountedRow::make(std::string("old") + id));
    recorder.listenTo(store);
    // Marks the four old rows. An insert under the same id clears the mark, a replacement through
    // a held slot does not, so C and D are still marked at the purge.
    store.markAllStale();
    store.insertRow("A", CountedRow::make("newA"));
    store.insertRow("B", CountedRow::make("newB"));
    Ref<CountedRow> held;
    Store::HeldRow slot = store.findLocked("D", held);
    ASSERT_TRUE(slot);
    EXPECT_EQ(held->name(), "oldD");
    store.replaceLocked(std::move(slot), CountedRow::make("newD")); // does not mark
    store.purgeStale();
    // Sorted because the purge order depends on where the ids lie in the table. D appears twice:
    // changed to newD, then deleted as newD.
    std::sort(recorder.calls.begin(), recorder.calls.end());
    EXPECT_EQ(recorder.calls, (Calls{"changed A newA oldA", "changed B newB oldB", "changed D newD oldD",
                                     "deleted C oldC", "deleted D newD"}));
    EXPECT_EQ(store.size(), 2u);

    SummaryStore summary;
    summary.insertRow("S", CountedRow::make("s"));
    summary.markAllStale();
    summary.insertRow("T", CountedRow::make("t")); // never marked
    summary.purgeStale();
    // T came after the marking and is purged all the same, so in an add-only store an insert does
    // not protect a row from the next purge.
    EXPECT_EQ(summary.size(), 0u);
}

TEST_F(RowStores, AHeldRowDroppedUnconsumedReleasesItsBucket)
{
    Store store;
    store.insertRow("A", CountedRow::make("a"));
    {
        Ref<CountedRow> row;
        Store::HeldRow slot = store.findLocked("A", row);
        EXPECT_TRUE(slot);
        Ref<CountedRow> none;
        // A miss gives an empty handle and leaves the row reference null, even while another slot
        // is held.
        EXPECT_FALSE(store.findLocked("B", none));
        EXPECT_FALSE(none);
    }
    // If the dropped handle still held its bucket, this insert would block and join() would not
    // return. False means that A was present and got replaced.
    std::thread([&] { EXPECT_FALSE(store.insertRow("A", CountedRow::make("b"))); }).join();
    Ref<CountedRow> found;
    ASSERT_TRUE(store.find("A", found));
    EXPECT_EQ(found->name(), "b");
}

TEST_F(RowStores, GetNthCountsInWalkOrderFromOne)
{
    Store store;
    for (int i = 0; i < 40; ++i) // enough for overflow nodes and a growth
        store.insertRow(std::to_string(i).c_str(), CountedRow::make("r" + std::to_string(i)));
    std::vector<std::string> walked;
    IZTGTableIterator cursor;
    Ref<CountedRow> row;
    // A default cursor starts at the beginning; each call fills row and moves the cursor on until
    // no row is left.
    while (store.next(row, cursor))
        walked.push_back(row->name());
    ASSERT_EQ(walked.size(), 40u);
    // Positions run from 1 to the size, so 0 and 41 find nothing, and position 17 is index 16 of
    // the walk. The comparison is with the walk, as the table does not promise insertion order.
    EXPECT_FALSE(store.getNth(0, row));
    ASSERT_TRUE(store.getNth(1, row));
    EXPECT_EQ(row->name(), walked.front());
    ASSERT_TRUE(store.getNth(40, row));
    EXPECT_EQ(row->name(), walked.back());
    ASSERT_TRUE(store.getNth(17, row));
    EXPECT_EQ(row->name(), walked[16]);
    EXPECT_FALSE(store.getNth(41, row));
}

TEST_F(RowStores, ForEachFiresOnlyForAnEachRowSubscriberInWalkOrder)
{
    Store store;
    Recorder recorder;
    for (const char *id : {"A", "B", "C", "D", "E"})
        store.insertRow(id, CountedRow::make(std::string("r") + id));
    store.events().eachRow.connect(recorder.side, &recorder, &Recorder::onEachRow);
    store.forEach();
    EXPECT_EQ(recorder.calls, Calls{}) << "a subscriber through another list is no each-row walk";

    // Connecting through the store's own receivers list is what makes forEach() walk the rows.
    store.events().eachRow.connect(store.events().receivers, &recorder, &Recorder::onEachRow);
    // Drops the earlier connection, so that a row is recorded through the receivers list alone.
    recorder.side.disconnectAll();
    store.forEach();
    Calls expected;
    IZTGTableIterator cursor;
    std::string id;
    Ref<CountedRow> row;
    // The expected calls come from a cursor walk over the unchanged store, which ties forEach() to
    // the same order without fixing that order here.
    while (store.nextWithKey(id, row, cursor))
        expected.push_back("each " + id + " " + row->name());
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(expected.size(), 5u);
}

TEST_F(RowStores, RemoveFiresDeletedWhileTheStoreStillHoldsTheRow)
{
    Store store;
    const Ref<CountedRow> row = CountedRow::make("r");
    store.insertRow("A", row);
    Recorder recorder;
    recorder.listenTo(store);
    int referencesDuringDeleted = 0;
    // Reads the count while the deleted event is being fired; after removeRow() returns it would
    // be too late to see the store's reference.
    struct Probe
    {
        int *seen;
        void onDeleted(const char *, IZTGRow *row) { *seen = static_cast<CountedRow *>(row)->references(); }
    } probe{&referencesDuringDeleted};
    store.events().deleted.connect(recorder.side, &probe, &Probe::onDeleted);

    // The caller passes the hash along with the id, and both must come from the same id. An absent
    // id returns false and fires nothing.
    EXPECT_FALSE(store.removeRow(Store::hashKey("B"), "B"));
    EXPECT_EQ(recorder.calls, Calls{});
    EXPECT_TRUE(store.removeRow(Store::hashKey("A"), "A"));
    EXPECT_EQ(recorder.calls, Calls{"deleted A r"});
    // The local and the store hold one each during the event; the store's is gone once the removal
    // is finished.
    EXPECT_EQ(referencesDuringDeleted, 2);
    EXPECT_EQ(row->references(), 1);
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(RowStores, DestroyingTheStoreReleasesEveryRowWithoutDeletedEvents)
{
    // Declared outside the inner scope so that it outlives the store and could still record an
    // event fired during destruction.
    Recorder recorder;
    const Ref<CountedRow> row = CountedRow::make("r");
    {
        Store store;
        store.insertRow("A", row);
        store.insertRow("B", CountedRow::make("other"));
        recorder.listenTo(store);
    }
    EXPECT_EQ(recorder.calls, Calls{});
    EXPECT_EQ(row->references(), 1);
}

} // namespace
} // namespace ztg
