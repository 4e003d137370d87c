#include "tables/manager/TablesUpdatesListener.h"

#include "tables/manager/ReaderUpdateItems.h"
#include "tables/manager/TableUpdateApplying.h"
#include "tables/manager/TablesManager.h"

namespace ztg {

void TablesUpdatesListener::setUpdatesReading(UpdatesReading reading)
{
    auto shared = std::make_shared<const UpdatesReading>(std::move(reading));
    platform::MutexGuard guard(m_readingMutex);
    m_reading = std::move(shared);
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
    std::shared_ptr<const UpdatesReading> reading;
    {
        platform::MutexGuard guard(m_readingMutex);
        reading = m_reading;
    }
    if (!response)
        return nullptr;
    if (reading && *reading)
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
    if (std::unique_ptr<TableUpdateItems> items = readItems(response, readers.get()))
        applyTablesUpdates(*items);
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
    trimClosedTradesForInsert(manager.closedTrades(), session ? session->getClosedHistorySize() : -1, row);
}

} // namespace ztg
