/*
 * Puts rows into tables and checks what their events processors make of them: values computed from
 * the matching offer, columns marked where a row differs from the one it replaces, and events
 * passed on to listeners. Further tests cover which processor is made for a table type, and the
 * two ways a change of the account properties reaches a processor: through an accounts table
 * becoming Refreshed, or through a forwarder listening to the properties table.
 */
#include "TableTestSupport.h"
#include "tables/processors/AccountsPropertiesTableEventsProcessor.h"
#include "tables/processors/ClosedTradesTableEventsProcessor.h"
#include "tables/processors/ComparingTableEventsProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ztg::testing {
namespace {

// Column positions as isCellChanged() takes them.
constexpr int kPLBit = 28;
constexpr int kNetPLBit = 30;
constexpr int kHtmlFlagBit = 7;

class ClosedTrades : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offers have to be there before a closed trade is added, since its instrument and
        // point size are taken from them. Offer 2 has a point size of 0 for the case where no pips
        // can be computed.
        manager->offers->addRow(makeOffer("1", "EUR/USD", 1.1, 0.0001).get());
        manager->offers->addRow(makeOffer("2", "XAU/USD", 1900, 0.0).get());
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            table->subscribeUpdate(type, listener.get());
    }

    // Declared before the table that is given its pointer, so the manager is built first and
    // destroyed last.
    Ref<OffersOnlyManager> manager = makeRef<OffersOnlyManager>();
    Ref<GenericClosedTradesTable> table = makeRef<GenericClosedTradesTable>(manager.get());
    Ref<RecordingListener> listener = makeRef<RecordingListener>();
};

TEST_F(ClosedTrades, PLIsThePipsFromTheOfferPointSizeByTradeSide)
{
    // The values are side, open and close price. For a buy (1.1050 - 1.1000) / 0.0001 gives about
    // 50 pips, and for a sell the same number with the opposite sign.
    const Ref<ClosedTradeRow> buy = makeClosedTrade("C1", "1", {"B", 1.1000, 1.1050});
    const Ref<ClosedTradeRow> sell = makeClosedTrade("C2", "1", {"S", 1.1000, 1.1050});
    table->addRow(buy.get());
    table->addRow(sell.get());
    EXPECT_NEAR(buy->getPL(), 50.0, 1e-9);
    // The floating-point result misses 50 by a tiny amount, so this check fails as soon as the
    // result gets rounded.
    EXPECT_NE(buy->getPL(), 50.0); // not rounded
    EXPECT_DOUBLE_EQ(sell->getPL(), -buy->getPL());
    EXPECT_STREQ(buy->getInstrument(), "EUR/USD");
}

TEST_F(ClosedTrades, PLStaysForAZeroResultOrPointSizeAndNothingChangesWithoutAnOffer)
{
    // The preset values show whether a field was written: PL keeps its 3 because open and close
    // are equal, and NetPL keeps its 4 because offer 9 does not exist, although the gross value is
    // 10.
    const Ref<ClosedTradeRow> flat = makeClosedTrade("C1", "1", {"B", 1.1, 1.1});
    flat->data().PL = 3;
    const Ref<ClosedTradeRow> noPoint = makeClosedTrade("C2", "2", {"B", 1900, 1950});
    const Ref<ClosedTradeRow> noOffer = makeClosedTrade("C3", "9", {"B", 1.1, 1.2, 10});
    noOffer->data().NetPL = 4;
    for (const Ref<ClosedTradeRow> &row : {flat, noPoint, noOffer})
        table->addRow(row.get());
    EXPECT_EQ(flat->getPL(), 3);
    // A point size of 0 skips the division, which would give infinity, but the instrument is still
    // filled in from the offer.
    EXPECT_EQ(noPoint->getPL(), 0);
    EXPECT_STREQ(noPoint->getInstrument(), "XAU/USD");
    EXPECT_EQ(noOffer->getNetPL(), 4);
    EXPECT_STREQ(noOffer->getInstrument(), "");
    EXPECT_EQ(listener->events().size(), 3u); // each still fires
}

TEST_F(ClosedTrades, NetPLTakesTheCommissionOffAndTheDividendsOnWhateverTheirSigns)
{
    // The result is 10 - 1 - 2 + 3 = 10: the commission of -2 is taken off as 2, and the last
    // value of -3 is added as 3.
    const Ref<ClosedTradeRow> row = makeClosedTrade("C1", "1", {"B", 1.1, 1.1, 10, -1, -2, -3});
    table->addRow(row.get());
    EXPECT_DOUBLE_EQ(row->getNetPL(), 10);
}

TEST_F(ClosedTrades, AReplacingRowIsComparedAndFiresOnlyWhenSomethingDiffers)
{
    table->addRow(makeClosedTrade("C1", "1", {"B", 1.1, 1.105, 10}).get());
    const Ref<ClosedTradeRow> same = makeClosedTrade("C1", "1", {"B", 1.1, 1.105, 10});
    // Equal content marks no column and fires nothing, even though it is a different row object.
    table->updateRow(same.get());
    EXPECT_FALSE(same->data().changedColumns.any());
    // The close price moves PL from about 50 to about 60, and the gross value moves NetPL from 10
    // to 12, so both columns are marked.
    const Ref<ClosedTradeRow> moved = makeClosedTrade("C1", "1", {"B", 1.1, 1.106, 12});
    table->updateRow(moved.get());
    EXPECT_TRUE(moved->isCellChanged(kPLBit));
    EXPECT_TRUE(moved->isCellChanged(kNetPLBit));
    const std::vector<SeenEvent> events = listener->events();
    // One event is from the first add and one from the moved row. The event carries the new row,
    // not the one it replaced.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, "changed");
    EXPECT_EQ(events[1].row.get(), moved.get());
}

TEST_F(ClosedTrades, ADisabledProcessorComputesButReachesNoListener)
{
    // Disabling holds back the events but not the computing: NetPL still becomes 10 - 1 = 9. The
    // event is dropped, not kept, as enabling the processor again delivers nothing.
    table->eventsProcessor()->setEnabled(false);
    const Ref<ClosedTradeRow> row = makeClosedTrade("C1", "1", {"B", 1.1, 1.105, 10, 0, -1});
    table->addRow(row.get());
    table->eventsProcessor()->setEnabled(true);
    EXPECT_NEAR(row->getPL(), 50, 1e-9);
    EXPECT_DOUBLE_EQ(row->getNetPL(), 9);
    EXPECT_TRUE(listener->events().empty());
}

TEST(MessagesProcessor, ChangedFiresOnlyForADifferenceAndMarksIt)
{
    const Ref<GenericMessagesTable> table = makeRef<GenericMessagesTable>(nullptr);
    const Ref<RecordingListener> listener = makeRef<RecordingListener>();
    // Only updates are subscribed, so the first add goes unheard and the list starts empty.
    table->subscribeUpdate(Update, listener.get());
    table->addRow(makeMessage("M1", "hello").get());

    // Adding a row whose id is already in the table is handled as an update, and without a
    // difference it fires nothing.
    table->addRow(makeMessage("M1", "hello").get());
    EXPECT_TRUE(listener->events().empty());

    const Ref<MessageRow> flagged = makeMessage("M1", "hello", true);
    table->addRow(flagged.get());
    ASSERT_EQ(listener->events().size(), 1u);
    EXPECT_TRUE(flagged->isCellChanged(kHtmlFlagBit));
    EXPECT_FALSE(flagged->isCellChanged(0));
}

TEST(EventsProcessorFactory, MakesOneProcessorPerTableType)
{
    const Ref<GenericOffersTable> offers = makeRef<GenericOffersTable>(nullptr);
    const Ref<GenericClosedTradesTable> closed = makeRef<GenericClosedTradesTable>(nullptr);
    const Ref<GenericSummaryTable> summary = makeRef<GenericSummaryTable>(nullptr);
    // The casts bring both tables to their common base, so one list can hold them.
    for (IZTGTable *table : {static_cast<IZTGTable *>(offers.get()), static_cast<IZTGTable *>(summary.get())}) {
        const std::unique_ptr<TableEventsProcessor> processor = TableEventsProcessor::create(*table, nullptr);
        ASSERT_NE(processor, nullptr);
        EXPECT_TRUE(processor->isEnabled());
        EXPECT_EQ(&processor->table(), table);
    }
    // The closed trades table is asked for the processor it was built with, which checks the
    // choice made on construction.
    EXPECT_NE(dynamic_cast<ClosedTradesTableEventsProcessor *>(closed->eventsProcessor()), nullptr);
}

// A properties table reduced to its listener list, so a test can fire a change by hand and see who
// is still registered.
class PropertiesTable final : public TThreadSafeAddRefImpl<IAccountsPropertiesTable>
{
public:
    void addListener(IAccountsPropertiesTableListener *listener) override
    {
        listeners.push_back(Ref<IAccountsPropertiesTableListener>::share(listener));
    }
    void removeListener(IAccountsPropertiesTableListener *listener) override
    {
        // Takes out one entry, and a listener that is not in the list is ignored.
        const auto found = std::find(listeners.begin(), listeners.end(), listener);
        if (found != listeners.end())
            listeners.erase(found);
    }
    void fireChanged()
    {
        // Goes over a copy, so a listener may remove itself during the call without breaking the
        // loop, and the copied Refs keep it alive until the loop ends.
        for (const auto &listener : std::vector(listeners))
            listener->onAccountsPropertiesChanged(this);
    }
    std::vector<Ref<IAccountsPropertiesTableListener>> listeners;
};

// Counts the account-properties calls and leaves everything else to the comparing base class.
class CountingAccountsProcessor final : public ComparingTableEventsProcessor<AccountRow>
{
public:
    using ComparingTableEventsProcessor::ComparingTableEventsProcessor;
    void onAccountPropertiesChanged() override { ++changes; }
    int changes = 0;
};

// An offers table that names a type of no table.
class TableOfType final : public GenericOffersTable
{
public:
    // Takes a plain int, so a test can pass numbers that name no table type.
    explicit TableOfType(int type) : GenericOffersTable(nullptr), m_type(type) {}
    ZTGTableType getType() override { return static_cast<ZTGTableType>(m_type); }

private:
    const int m_type;
};

TEST(EventsProcessorFactory, MakesNoProcessorForATypeAboveSummary)
{
    for (const int type : {7, 8, 1000}) {
        const Ref<TableOfType> table = makeRef<TableOfType>(type);
        // The object is still an offers table, so a null result shows that create() goes by
        // getType() and not by the class.
        EXPECT_EQ(TableEventsProcessor::create(*table, nullptr), nullptr) << type;
    }
}

// Lets a test choose the function that makes the table's processor, including one that makes none.
class AccountsTableWithProcessor final : public GenericAccountsTable
{
public:
    explicit AccountsTableWithProcessor(ProcessorMaker make) : GenericAccountsTable(nullptr, make) {}
};

std::unique_ptr<TableEventsProcessor> countingProcessor(IZTGTable &table, ICommonTableManager *manager)
{
    return std::make_unique<CountingAccountsProcessor>(table, manager);
}

std::unique_ptr<TableEventsProcessor> noProcessor(IZTGTable &, ICommonTableManager *) { return nullptr; }

TEST(GenericTable, BecomingRefreshedTellsTheProcessorThatTheAccountPropertiesChanged)
{
    const Ref<AccountsTableWithProcessor> table = makeRef<AccountsTableWithProcessor>(&countingProcessor);
    const auto *processor = dynamic_cast<CountingAccountsProcessor *>(table->eventsProcessor());
    ASSERT_NE(processor, nullptr);
    // None of these statuses means that new data is complete, so the processor must not be told.
    for (const ZTGTableStatus status : {Initial, Refreshing, Failed})
        table->setStatus(status);
    EXPECT_EQ(processor->changes, 0);
    table->setStatus(Refreshed);
    // Setting the same status again still tells the processor, because a second refresh may have
    // brought other values.
    table->setStatus(Refreshed);
    EXPECT_EQ(processor->changes, 2);

    // A table may have no processor, and it must still take the new status.
    const Ref<AccountsTableWithProcessor> bare = makeRef<AccountsTableWithProcessor>(&noProcessor);
    bare->setStatus(Refreshed);
    EXPECT_EQ(bare->getStatus(), Refreshed);
}

TEST(AccountsPropertiesForwarder, ForwardsEachChangeUntilStopped)
{
    const Ref<GenericAccountsTable> accounts = makeRef<GenericAccountsTable>(nullptr);
    // Declared before the forwarder, which calls it on each change, so it also outlives the
    // forwarder.
    CountingAccountsProcessor processor(*accounts, nullptr);
    const Ref<PropertiesTable> properties = makeRef<PropertiesTable>();
    Ref<AccountsPropertiesTableEventsProcessor> forwarder =
        makeRef<AccountsPropertiesTableEventsProcessor>(properties.get(), processor);
    properties->fireChanged();
    properties->fireChanged();
    EXPECT_EQ(processor.changes, 2);
    // The properties table holds its own Ref on what is registered, so giving up the test's
    // reference would not end the forwarding. stop() takes the registration out first.
    forwarder->stop();
    forwarder.reset();
    EXPECT_TRUE(properties->listeners.empty());
    properties->fireChanged();
    EXPECT_EQ(processor.changes, 2);
}

} // namespace
} // namespace ztg::testing
