/*
 * Checks the common behaviour of the generic tables: which events an add, update or remove fires,
 * who holds references to rows and listeners, and how positions, queues and row walks behave at
 * their limits. A recording listener is subscribed, the table is changed, and the recorded events
 * are compared by kind and by row pointer. Row lookups and queue pops hand out a reference, so
 * those rows are released after use. Listener reference counts are measured against a baseline
 * taken before the first subscription.
 */
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ztg::testing {
namespace {

// Keeps one listener subscribed to all three row events for the length of a scope. It stores the
// table by reference, so the table must be declared before it and outlive it. The listener is
// created by its member initialiser, before the constructor body subscribes it.
struct Subscribed
{
    explicit Subscribed(IZTGTable &table) : table(table)
    {
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            table.subscribeUpdate(type, listener.get());
    }
    ~Subscribed()
    {
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            table.unsubscribeUpdate(type, listener.get());
    }
    IZTGTable &table;
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

TEST(GenericTable, AddingAnIdTwiceFiresAddedThenChangedWithThePreviousRowStillValid)
{
    const Ref<GenericTradesTable> table = makeRef<GenericTradesTable>(nullptr);
    Subscribed subscribed(*table);
    const Ref<TradeRow> first = makeTrade("T1", 1000);
    const Ref<TradeRow> second = makeTrade("T1", 2000);

    // The result tells whether the id was new. The second add returns false, yet its row still
    // takes the place of the first.
    EXPECT_TRUE(table->addRow(first.get()));
    EXPECT_FALSE(table->addRow(second.get()));

    const std::vector<SeenEvent> events = subscribed.listener->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "added");
    EXPECT_EQ(events[0].row.get(), first.get());
    EXPECT_EQ(events[1].kind, "changed");
    EXPECT_EQ(events[1].rowId, "T1");
    EXPECT_EQ(events[1].row.get(), second.get());
    EXPECT_EQ(first->getAmount(), 1000); // the host's reference keeps the previous row
    EXPECT_EQ(table->size(), 1);
    IZTGTradeTableRow *found = nullptr;
    ASSERT_TRUE(table->findRow("T1", found));
    EXPECT_EQ(found->getAmount(), 2000);
    found->release();
}

TEST(GenericTable, SummaryRefusesAPresentOfferIdAndKeepsTheStoredRowFindable)
{
    const Ref<GenericSummaryTable> table = makeRef<GenericSummaryTable>(nullptr);
    Subscribed subscribed(*table);
    const Ref<SummariesRow> first = makeSummary("1", "EUR/USD");
    const Ref<SummariesRow> second = makeSummary("1", "USD/JPY");
    IZTGTableIterator iterator;
    IZTGSummaryTableRow *row = nullptr;
    ASSERT_TRUE(table->addRow(first.get()));
    // Searching before the duplicate arrives means the refused add meets an index already in use,
    // and the later lookups show that it was left intact.
    ASSERT_TRUE(table->getNextRowByColumnValue("OfferID", "1", iterator, row)); // the index exists now
    row->release();

    // Unlike the trades table, this one does not replace the row: USD/JPY is dropped, no change
    // event fires, and EUR/USD stays.
    EXPECT_FALSE(table->addRow(second.get()));

    EXPECT_EQ(subscribed.listener->events().size(), 1u); // the first added only
    // The first iterator already stands past the row it found, so a new search starts with a new
    // one.
    IZTGTableIterator fresh;
    ASSERT_TRUE(table->getNextRowByColumnValue("OfferID", "1", fresh, row));
    EXPECT_EQ(row, static_cast<IZTGSummaryTableRow *>(first.get()));
    EXPECT_STREQ(row->getInstrument(), "EUR/USD");
    row->release();
    const char *instrument = "EUR/USD";
    IZTGTableIterator byInstrument;
    ASSERT_TRUE(table->getNextRowByColumnValue("Instrument", instrument, byInstrument, row));
    row->release();
}

TEST(GenericTable, UpdateAndRemoveOfAnUnknownIdFireNothing)
{
    const Ref<GenericTradesTable> table = makeRef<GenericTradesTable>(nullptr);
    Subscribed subscribed(*table);
    const Ref<TradeRow> row = makeTrade("T9");
    // An update does not insert: the unknown id leaves the table empty.
    table->updateRow(row.get());
    table->removeRow(row.get());
    EXPECT_TRUE(subscribed.listener->events().empty());
    EXPECT_EQ(table->size(), 0);
}

TEST(GenericTable, RemoveAppliesTheRowSilentlyThenFiresDeletedWithIt)
{
    const Ref<GenericTradesTable> table = makeRef<GenericTradesTable>(nullptr);
    // Added before subscribing, so the single event counted below can only come from the removal.
    table->addRow(makeTrade("T1", 1000).get());
    Subscribed subscribed(*table);
    const Ref<TradeRow> deletion = makeTrade("T1", 3000);

    table->removeRow(deletion.get());

    const std::vector<SeenEvent> events = subscribed.listener->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "deleted");
    EXPECT_EQ(events[0].row.get(), deletion.get());
    // The amount went from 1000 to 3000 while the id stayed the same, so only the first of these
    // two cells counts as changed, and no separate change event was fired for it.
    EXPECT_TRUE(deletion->isCellChanged(columnPosition(*table, "Amount"))); // compared with the stored row
    EXPECT_FALSE(deletion->isCellChanged(columnPosition(*table, "TradeID")));
    EXPECT_EQ(table->size(), 0);
    // Applying the row silently must not leave the processor switched off, or later changes would
    // go unreported.
    EXPECT_TRUE(table->eventsProcessor()->isEnabled());
}

TEST(GenericTable, SubscriptionsHoldOneReferenceUntilUndone)
{
    const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
    const Ref<RecordingListener> listener = makeRef<RecordingListener>();
    // Counts are checked relative to this value, so the test does not depend on how many
    // references a new listener starts with.
    const int alone = listener->references();

    // A value other than the three row events is ignored and takes no reference.
    table->subscribeUpdate(static_cast<ZTGTableUpdateType>(3), listener.get());
    EXPECT_EQ(listener->references(), alone);
    table->subscribeUpdate(Update, listener.get());
    EXPECT_EQ(listener->references(), alone + 1);
    table->unsubscribeUpdate(Delete, listener.get()); // not subscribed for Delete
    EXPECT_EQ(listener->references(), alone + 1);
    table->unsubscribeUpdate(Update, listener.get());
    EXPECT_EQ(listener->references(), alone);

    // These two subscriptions are left in place. The listener's own Ref ends before the table's,
    // so the table then holds the last references to it.
    table->subscribeUpdate(Insert, listener.get());
    table->subscribeStatus(listener.get());
    EXPECT_EQ(listener->references(), alone + 2);
}

TEST(GenericTable, TheTableReleasesWhatItStillHoldsWhenItEnds)
{
    const Ref<RecordingListener> listener = makeRef<RecordingListener>();
    const int alone = listener->references();
    {
        // The inner scope ends the table before the count is read. Neither queue is released here,
        // and nothing is popped from them, so the table has to clean up both.
        const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
        table->subscribeUpdate(Insert, listener.get());
        table->subscribeStatus(listener.get());
        table->createUpdateEventQueue(Insert, true);
        table->createAllEventQueue(false);
        table->addRow(makeOffer("1").get());
    }
    EXPECT_EQ(listener->references(), alone); // and the sanitizer sees no leaked queue
}

TEST(GenericTable, SetStatusStoresItAndNotifiesNobody)
{
    const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
    const Ref<RecordingListener> listener = makeRef<RecordingListener>();
    table->subscribeStatus(listener.get());
    // Storing a status and announcing it are separate steps: the listener hears nothing until
    // notifyStatus is called.
    table->setStatus(Refreshed);
    EXPECT_EQ(table->getStatus(), Refreshed);
    EXPECT_TRUE(listener->events().empty());
    table->notifyStatus(Refreshed);
    ASSERT_EQ(listener->events().size(), 1u);
    EXPECT_EQ(listener->events()[0].status, Refreshed);
    // The value comes back as 5, not reduced to 0 or 1.
    table->setChangeNotificationSuppressed(5);
    EXPECT_EQ(table->isChangeNotificationSuppressed(), 5u);
}

TEST(GenericTable, PositionsOutsideTheTableGiveNullOrFalse)
{
    const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
    table->addRow(makeOffer("1").get());
    const int columns = table->getColumns()->size();
    struct Case
    {
        int row;
        int column;
    };
    // With one row, only row 0 is valid. The cases are one past the last column, a negative
    // column, a negative row and one past the last row.
    for (const Case &c : {Case{0, columns}, Case{0, -1}, Case{-1, 0}, Case{1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(table->getCell(c.row, c.column), nullptr);
        EXPECT_FALSE(table->isCellValid(c.row, c.column));
        EXPECT_FALSE(table->isCellChanged(c.row, c.column));
    }
    // A valid position still answers, so the nulls above come from the bounds and not from an
    // empty table.
    EXPECT_STREQ(static_cast<const char *>(table->getCell(0, 0)), "1");
    EXPECT_EQ(table->getGenericRow(1), nullptr);
    EXPECT_EQ(table->getRow(-1), nullptr);
}

TEST(GenericTable, ACopyModeQueueWithNoConsumerHoldsClonesUpToItsBound)
{
    const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
    const Ref<OfferRow> stored = makeOffer("1", "EUR/USD", 1.0);
    table->addRow(stored.get());
    IZTGUpdateEventQueue *queue = table->createUpdateEventQueue(Update, true);
    // Keeps the sent rows alive, so their addresses cannot be reused and the pointer comparison
    // below stays meaningful.
    std::vector<Ref<OfferRow>> sent;
    for (int i = 1; i <= 1100; ++i) {
        sent.push_back(makeOffer("1", "EUR/USD", 1.0 + i));
        table->updateRow(sent.back().get());
    }

    int held = 0;
    IZTGRow *row = nullptr;
    // A timeout of 0 ends the loop as soon as the queue is empty instead of waiting for another
    // event.
    while (queue->popTimeout(row, 0)) {
        ++held;
        auto *offer = static_cast<IZTGOfferRow *>(row);
        // The bids sent were 2, 3 and so on up to 1101. The first one popped must be 2, so the
        // queue keeps the oldest events, in order.
        EXPECT_DOUBLE_EQ(offer->getBid(), 1.0 + held);
        EXPECT_NE(row, static_cast<IZTGRow *>(sent[held - 1].get())); // a clone, not the table's row
        row->release();
    }
    // Of the 1100 updates the last 75 found the queue full and were not kept.
    EXPECT_EQ(held, 1025);
    table->releaseUpdateEventQueue(queue);
}

TEST(GenericTable, ForEachRowReachesEveryRowOnceAndLetsGoOfTheListener)
{
    class Counter final : public TThreadSafeAddRefImpl<IZTGEachRowListener>
    {
    public:
        void onEachRow(const char *, IZTGRow *) override { ++rows; }
        int rows = 0;
    };
    const Ref<GenericOffersTable> table = makeRef<GenericOffersTable>(nullptr);
    const Ref<Counter> counter = makeRef<Counter>();
    table->forEachRow(counter.get());
    EXPECT_EQ(counter->rows, 0);
    for (const char *id : {"1", "2", "3"})
        table->addRow(makeOffer(id).get());
    // The listener has already been through a walk of the empty table. Had that left it connected,
    // each row would count twice here and give 6.
    table->forEachRow(counter.get());
    EXPECT_EQ(counter->rows, 3);
    table->forEachRow(counter.get());
    EXPECT_EQ(counter->rows, 6); // the first walk's connection is gone
}

} // namespace
} // namespace ztg::testing
