#include "tables/manager/TablesUpdatesListener.h"

#include "tables/manager/TablesManager.h"

namespace ztg {
namespace {

/// One item into its table; a row of another class than the table's is skipped.
template <class Table>
bool applyTo(Table &table, int kind, IZTGRow *row)
{
    auto *typed = dynamic_cast<typename Table::RowType *>(row);
    if (!typed || table.getStatus() == Initial)
        return false;
    switch (kind) {
    case Insert:
        table.addRow(typed);
        return true;
    case Update:
        table.updateRow(typed);
        return true;
    case Delete:
        table.removeRow(typed);
        return true;
    default:
        return false;
    }
}

/// The row of the closed trade that closed first: the smallest CloseTime, the first of
/// equal ones.
Ref<IZTGClosedTradeRow> oldestClosedTrade(IZTGClosedTradesTable &table)
{
    Ref<IZTGClosedTradeRow> oldest;
    const int count = table.size();
    for (int position = 0; position < count; ++position) {
        Ref<IZTGClosedTradeRow> row = Ref<IZTGClosedTradeRow>::adopt(table.getRow(position));
        if (row && (!oldest || row->getCloseTime() < oldest->getCloseTime()))
            oldest = std::move(row);
    }
    return oldest;
}

} // namespace

void TablesUpdatesListener::setUpdatesReading(UpdatesReading reading)
{
    auto shared = std::make_shared<const UpdatesReading>(std::move(reading));
    platform::MutexGuard guard(m_readingMutex);
    m_reading = std::move(shared);
}

void TablesUpdatesListener::onTablesUpdates(IZTGResponse *response)
{
    std::shared_ptr<const UpdatesReading> reading;
    {
        platform::MutexGuard guard(m_readingMutex);
        reading = m_reading;
    }
    if (!response)
        return;
    TablesManager *manager = m_manager.load(std::memory_order_acquire);
    if (manager)
        manager->applyQuotes(response);
    std::unique_ptr<TableUpdateItems> items;
    if (reading && *reading)
        items = (*reading)(response);
    else if (manager)
        items = manager->readUpdates(response);
    if (items)
        applyTablesUpdates(*items);
}

void TablesUpdatesListener::applyTablesUpdates(TableUpdateItems &items)
{
    TablesManager *manager = m_manager.load(std::memory_order_acquire);
    const int count = items.size();
    if (!manager || count <= 0)
        return;
    manager->fireTablesUpdates(Started);
    for (int i = 0; i < count; ++i) {
        const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(items.getRow(i));
        applyItem(*manager, items.getUpdateTable(i), items.getUpdateType(i), row.get());
    }
    manager->fireTablesUpdates(Finished);
}

bool TablesUpdatesListener::applyItem(TablesManager &manager, int table, int kind, IZTGRow *row)
{
    if (!row || kind < Insert || kind > Delete)
        return false;
    switch (table) {
    case Offers:
        return applyTo(manager.offers(), kind, row);
    case Accounts:
        return applyTo(manager.accounts(), kind, row);
    case Orders:
        return applyTo(manager.orders(), kind, row);
    case Trades:
        return applyTo(manager.trades(), kind, row);
    case ClosedTrades:
        if (kind == Insert)
            applyClosedTradeInsert(manager, row);
        return applyTo(manager.closedTrades(), kind, row);
    case Messages:
        return applyTo(manager.messages(), kind, row);
    default:
        return false; // unknown tables, and the summary, which is computed
    }
}

void TablesUpdatesListener::applyClosedTradeInsert(TablesManager &manager, IZTGRow *row)
{
    ClosedTradesTable &table = manager.closedTrades();
    TableSession *session = manager.getSession();
    const int limit = session ? session->getClosedHistorySize() : -1;
    const int count = table.size();
    if (limit < 0 || count < limit || count < 1 || table.getStatus() == Initial ||
        !dynamic_cast<ClosedTradeRow *>(row))
        return;
    const Ref<IZTGClosedTradeRow> oldest = oldestClosedTrade(table);
    if (auto *stored = dynamic_cast<ClosedTradeRow *>(oldest.get()))
        table.removeRow(stored);
}

} // namespace ztg
