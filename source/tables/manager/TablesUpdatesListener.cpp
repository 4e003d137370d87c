/*
 * Carries a pushed response into the manager's tables. onTablesUpdates applies the quotes first,
 * then takes the items from one source, either the reading that was set or the protocol's reader.
 * applyTablesUpdates runs them as one batch, and applyItem sends each to its table. The atomic
 * manager pointer is loaded again in each step, so a step that starts after detach finds null and
 * applies nothing.
 */
#include "tables/manager/TablesUpdatesListener.h"

#include "tables/manager/ReaderUpdateItems.h"
#include "tables/manager/TableUpdateApplying.h"
#include "tables/manager/TablesManager.h"

namespace ztg {

void TablesUpdatesListener::setUpdatesReading(UpdatesReading reading)
{
    // The function is put into an immutable shared object, so a thread that already fetched the
    // previous reading can go on using it while this one replaces it.
    auto shared = std::make_shared<const UpdatesReading>(std::move(reading));
    platform::MutexGuard guard(m_readingMutex);
    m_reading = std::move(shared);
    // Pairs with the acquire load in ownReading. The flag is never reset: setting an empty
    // function leaves it true, and ownReading then tests the function itself.
    m_readingSet.store(true, std::memory_order_release);
}

std::shared_ptr<const TablesUpdatesListener::UpdatesReading> TablesUpdatesListener::ownReading()
{
    // Without one ever set (the session's own listener), a push takes no lock here.
    if (!m_readingSet.load(std::memory_order_acquire))
        return nullptr;
    std::shared_ptr<const UpdatesReading> reading;
    {
        platform::MutexGuard guard(m_readingMutex);
        reading = m_reading;
    }
    // A set pointer may still hold an empty function, which could not be called; it counts as
    // none, so the protocol's readers are used again.
    return reading && *reading ? reading : nullptr;
}

std::unique_ptr<TableUpdateItems> TablesUpdatesListener::readItems(IZTGResponse *response)
{
    TablesManager *manager = m_manager.load(std::memory_order_acquire);
    const Ref<ResponseReaderFactory> readers = manager ? manager->responseReaders() : nullptr;
    return readItems(response, readers.get());
}

std::unique_ptr<TableUpdateItems> TablesUpdatesListener::readItems(IZTGResponse *response,
                                                                   ResponseReaderFactory *readers)
{
    if (!response)
        return nullptr;
    // A reading that is set has the last word: when it returns null, the protocol's readers are
    // not tried.
    if (const std::shared_ptr<const UpdatesReading> reading = ownReading())
        return (*reading)(response);
    return readers ? readUpdateItems(*readers, response) : nullptr;
}

void TablesUpdatesListener::onTablesUpdates(IZTGResponse *response)
{
    if (!response)
        return;
    // The protocol's readers are taken once for the quotes and the items of the message.
    TablesManager *manager = m_manager.load(std::memory_order_acquire);
    const Ref<ResponseReaderFactory> readers = manager ? manager->responseReaders() : nullptr;
    // Quotes go into the offers only from the manager's own listener, never from the
    // per-account managers that read the same messages through readItems.
    if (readers)
        manager->applyQuotes(*readers, response);
    if (const std::shared_ptr<const UpdatesReading> reading = ownReading()) {
        if (std::unique_ptr<TableUpdateItems> items = (*reading)(response))
            applyTablesUpdates(*items);
        // Leaves even when the reading found no items, so the protocol's reader does not read the
        // same message again.
        return;
    }
    if (Ref<IZTGTablesUpdatesReader> reader = readers ? readTablesUpdates(*readers, response) : nullptr) {
        ReaderUpdateItems items(std::move(reader));
        applyTablesUpdates(items);
    }
}

void TablesUpdatesListener::applyTablesUpdates(TableUpdateItems &items)
{
    TablesManager *manager = m_manager.load(std::memory_order_acquire);
    if (!manager)
        return;
    applyUpdateBatch(*manager, items, [this, manager](int table, int kind, IZTGRow *row) {
        applyItem(*manager, table, kind, row);
    });
}

bool TablesUpdatesListener::applyItem(TablesManager &manager, int table, int kind, IZTGRow *row)
{
    // One range test covers the kinds, so the cases below can pass kind on unchecked.
    if (!row || kind < Insert || kind > Delete)
        return false;
    switch (table) {
    case Offers:
        return applyTableUpdate(manager.offers(), kind, row);
    case Accounts:
        return applyTableUpdate(manager.accounts(), kind, row);
    case Orders:
        return applyTableUpdate(manager.orders(), kind, row);
    case Trades:
        return applyTableUpdate(manager.trades(), kind, row);
    case ClosedTrades:
        // Only an insert adds a row, so only it makes room first: a table already at a history
        // size of 100 drops its oldest trade and ends at 100 again.
        if (kind == Insert)
            applyClosedTradeInsert(manager, row);
        return applyTableUpdate(manager.closedTrades(), kind, row);
    case Messages:
        return applyTableUpdate(manager.messages(), kind, row);
    default:
        return false; // unknown tables, and the summary, which is computed
    }
}

void TablesUpdatesListener::applyClosedTradeInsert(TablesManager &manager, IZTGRow *row)
{
    TableSession *session = manager.getSession();
    // Without a session the history size is not known, and -1 stands for no limit, so nothing is
    // removed.
    trimClosedTradesForInsert(manager.closedTrades(), session ? session->getClosedHistorySize() : -1, row);
}

} // namespace ztg
