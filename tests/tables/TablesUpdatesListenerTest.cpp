// The updates listener applying the items of pushed messages: the batch bounds, the
// tables that take items (not an Initial one, not the summary) and the closed-trade
// history size.
#include "tables/TablesManagerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::ElementsAreArray;

// Notes the bounds of each batch as text, so that a test can compare the whole sequence at once.
// Instrument updates are ignored.
class BatchBounds final : public TThreadSafeAddRefImpl<IZTGUpdatesProcessStatusListener>
{
public:
    void onTablesUpdatesProcessStatus(ZTGUpdatesProcessStatus status) override
    {
        heard.push_back(status == Started ? "Started" : "Finished");
    }
    void onInstrumentsUpdatesProcessStatus(ZTGUpdatesProcessStatus) override {}
    std::vector<std::string> heard;
};

// Replaces the reading of pushed messages with a list of items, so the tests cover how items are
// applied and not how they are parsed.
class TablesUpdatesListenerTest : public TablesManagerFixture<>
{
protected:
    void SetUp() override
    {
        // The base is set up before the manager is used; TearDown goes the other way round and
        // unsubscribes first.
        TablesManagerFixture::SetUp();
        manager->subscribeUpdatesProcessStatus(bounds.get());
        // Every message the session pushes carries the items the test lists.
        manager->setUpdatesReading([this](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
            // Moves the list out, so the items serve one message only and push must fill it again
            // for the next.
            return std::make_unique<ListedItems>(std::move(next));
        });
    }
    void TearDown() override
    {
        manager->unsubscribeUpdatesProcessStatus(bounds.get());
        TablesManagerFixture::TearDown();
    }
    void push(std::vector<Item> items)
    {
        // Must come before session.push, because the reading function takes the items while the
        // message is being delivered.
        next = std::move(items);
        const Ref<Response> message = makeRef<Response>("", TablesUpdates, "");
        session.push(message.get());
    }
    // Brings the table to Refreshed without a request. Without finishLoad it would stay Initial
    // and refuse pushed items.
    void loaded(ManagedTable<GenericClosedTradesTable> &table, const std::vector<Ref<ClosedTradeRow>> &rows)
    {
        for (const Ref<ClosedTradeRow> &row : rows)
            table.addRow(row.get());
        table.finishLoad(Refreshed);
    }

    Ref<BatchBounds> bounds = makeRef<BatchBounds>();
    std::vector<Item> next;
};

TEST_F(TablesUpdatesListenerTest, ItemsOfOneMessageAreAppliedBetweenOneStartedAndOneFinished)
{
    manager->orders().finishLoad(Refreshed);
    push({{Orders, Insert, makeOrder("O1")}, {Orders, Insert, makeOrder("O2")}});
    EXPECT_THAT(bounds->heard, ElementsAre("Started", "Finished"));
    EXPECT_THAT(rowIds(manager->orders()), UnorderedElementsAre("O1", "O2"));

    push({});
    EXPECT_THAT(bounds->heard, ElementsAre("Started", "Finished")) << "no item: no bounds";

    // Three items with three outcomes: O1 takes the new rate, O9 is unknown and ignored, and O2 is
    // removed.
    push({{Orders, Update, makeOrder("O1", 1.5)}, {Orders, Update, makeOrder("O9")}, {Orders, Delete, makeOrder("O2")}});
    EXPECT_THAT(rowIds(manager->orders()), UnorderedElementsAre("O1")) << "an update of an unknown id adds nothing";
    IZTGOrderTableRow *row = nullptr;
    ASSERT_TRUE(manager->orders().findRow("O1", row));
    EXPECT_DOUBLE_EQ(Ref<IZTGOrderTableRow>::adopt(row)->getRate(), 1.5);
}

/// "Started", "Finished", or "<table> <update type> <row id>" per item, as popped.
std::vector<std::string> drain(IZTGAllEventQueue &queue)
{
    // Empties the queue in order. An item without a row is one of the two bounds, and its status
    // tells which.
    std::vector<std::string> items;
    while (!queue.isEmpty()) {
        IZTGAllEventQueueItem *popped = nullptr;
        queue.pop(popped);
        const auto item = Ref<IZTGAllEventQueueItem>::adopt(popped);
        // The taken item holds a reference on its row for the caller.
        if (const auto row = Ref<IZTGRow>::adopt(item->getRow()))
            items.push_back(std::to_string(row->getTableType()) + " " + std::to_string(item->getUpdateType()) + " " +
                            static_cast<const char *>(row->getCell(0)));
        else
            items.emplace_back(item->getStatus() == Started ? "Started" : "Finished");
    }
    return items;
}

TEST_F(TablesUpdatesListenerTest, TheManagersAllEventQueueHearsEveryTableBetweenTheBatchBounds)
{
    manager->orders().finishLoad(Refreshed);
    // Closed trades are finished with no rows, since an Initial table would skip C1 and its entry
    // would not reach the queue.
    loaded(manager->closedTrades(), {});
    IZTGAllEventQueue *queue = manager->createAllEventQueue(false);
    ASSERT_TRUE(queue);
    // The value -1 marks a queue that belongs to no single table.
    EXPECT_EQ(queue->getTableType(), -1);
    push({{Orders, Insert, makeOrder("O1")}, {ClosedTrades, Insert, makeClosedTradeAt("C1", 5)},
          {Orders, Delete, makeOrder("O1")}});
    // In "2 0 O1" the 2 is Orders and the 0 is Insert; "4 0 C1" is a closed trade and the middle 2
    // of "2 2 O1" is Delete. The items keep the order of the message across tables.
    EXPECT_THAT(drain(*queue), ElementsAre("Started", "2 0 O1", "4 0 C1", "2 2 O1", "Finished"));

    manager->releaseAllEventQueue(nullptr);
    // The pointer leads to a vector and not to a queue, so the manager has to recognise its queues
    // by address and must not call through an unknown one.
    manager->releaseAllEventQueue(reinterpret_cast<IZTGAllEventQueue *>(&next)); // not one of its queues
    manager->releaseAllEventQueue(queue);
    push({{Orders, Insert, makeOrder("O2")}}); // reaches no freed queue
    EXPECT_THAT(rowIds(manager->orders()), ElementsAre("O2"));
}

TEST_F(TablesUpdatesListenerTest, SkippedItemsLeaveTheTablesAndTheOthersAreStillApplied)
{
    manager->orders().finishLoad(Refreshed);
    // The first five items are each skipped for a different reason: a summary, an unknown table,
    // an unknown update type, a row of the wrong table and a table still Initial. O3 comes last to
    // show that processing goes on after them.
    push({{Summary, Insert, makeSummary("1")},
          {-1, Insert, makeOrder("O1")},
          {Orders, -1, makeOrder("O2")},
          {Orders, Insert, makeTrade("T1")}, // a row of another table
          {Trades, Insert, makeTrade("T2")}, // the trades table is still Initial
          {Orders, Insert, makeOrder("O3")}});
    EXPECT_THAT(rowIds(manager->orders()), UnorderedElementsAre("O3"));
    EXPECT_EQ(manager->trades().size(), 0);
    EXPECT_EQ(manager->summary().size(), 0);
}

struct HistoryCase
{
    const char *name;
    // The history size reported by the session; a negative value means no limit.
    int limit;
    std::vector<std::pair<const char *, DATE>> stored;
    std::vector<const char *> after; // the ids after one insert of "N"
};

class ClosedTradeHistoryTest : public TablesUpdatesListenerTest, public ::testing::WithParamInterface<HistoryCase>
{
};

TEST_P(ClosedTradeHistoryTest, AnInsertRemovesTheOldestOnceTheHistoryIsFull)
{
    const HistoryCase &c = GetParam();
    // The limit is set on the session before the insert that has to respect it.
    session.closedHistorySize = c.limit;
    std::vector<Ref<ClosedTradeRow>> rows;
    for (const auto &[id, closeTime] : c.stored)
        rows.push_back(makeClosedTradeAt(id, closeTime));
    loaded(manager->closedTrades(), rows);
    push({{ClosedTrades, Insert, makeClosedTradeAt("N", 9)}});
    std::vector<std::string> ids = rowIds(manager->closedTrades());
    // Both lists are sorted, because these cases are about which rows remain and not about their
    // positions.
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> expected(c.after.begin(), c.after.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

// With a limit of 3 and three rows, C2 has the smallest close time, 2, and makes room for N. An
// overfull table loses one row per insert and is not cut down to the limit: five rows under a
// limit of 2 lose only C2, closed at 1, and with N there are five again.
INSTANTIATE_TEST_SUITE_P(
    Limits, ClosedTradeHistoryTest,
    ::testing::Values(
        HistoryCase{"TheOldestGoes", 3, {{"C1", 5}, {"C2", 2}, {"C3", 3}}, {"C1", "C3", "N"}},
        HistoryCase{"NoLimitNeverRemoves", -1, {{"C1", 5}, {"C2", 2}}, {"C1", "C2", "N"}},
        HistoryCase{"ZeroOnAnEmptyTableRemovesNothing", 0, {}, {"N"}},
        HistoryCase{"AnOverfullTableKeepsItsSize", 2, {{"C1", 5}, {"C2", 1}, {"C3", 4}, {"C4", 3}, {"C5", 2}},
                    {"C1", "C3", "C4", "C5", "N"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TablesUpdatesListenerTest, OfEqualOldestTheOneAtTheEarlierPositionGoes)
{
    session.closedHistorySize = 3;
    loaded(manager->closedTrades(), {makeClosedTradeAt("C1", 5), makeClosedTradeAt("C2", 2), makeClosedTradeAt("C3", 2)});
    // C2 and C3 share the oldest close time, 2. Which of them stands first is read from the table
    // and not assumed from the order of adding, and the loop takes the first id that is not C1.
    const std::vector<std::string> before = rowIds(manager->closedTrades());
    std::string earlier;
    for (const std::string &id : before)
        if (earlier.empty() && id != "C1")
            earlier = id;
    push({{ClosedTrades, Insert, makeClosedTradeAt("N", 9)}});
    const std::vector<std::string> after = rowIds(manager->closedTrades());
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(std::count(after.begin(), after.end(), earlier), 0) << earlier << " was at the earlier position";
}

// The message still gets its Started and Finished, because bounds depend on the message having an
// item and not on the item being applied.
TEST_F(TablesUpdatesListenerTest, AnInitialClosedTradesTableTakesNoInsert)
{
    session.closedHistorySize = 1;
    push({{ClosedTrades, Insert, makeClosedTradeAt("N", 9)}});
    EXPECT_EQ(manager->closedTrades().size(), 0);
    EXPECT_THAT(bounds->heard, ElementsAreArray({"Started", "Finished"}));
}

} // namespace
} // namespace ztg::testing
