/*
 * Applies to one account's tables the pushed items that belong to that account. onTablesUpdates
 * has the manager read the message, and applyTablesUpdates runs the batch: each item's account id
 * is looked up and compared, its row is cloned, and the clone goes to the matching table. Items of
 * tables without an account id change nothing here.
 */
#include "tables/manager/byaccount/ByAccountTablesUpdatesListener.h"

#include "records/rows/CloneRow.h"
#include "tables/manager/TableUpdateApplying.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"

namespace ztg {
namespace {

/// The AccountID of a row of that table, or null for a table without one.
const char *accountIdOf(int table, IZTGRow *row)
{
    // The table number picks the interface to cast to; a row that does not have it gives null
    // rather than an id read from the wrong type.
    switch (table) {
    case Accounts:
        if (auto *account = dynamic_cast<IZTGAccountRow *>(row))
            return account->getAccountID();
        return nullptr;
    case Orders:
        if (auto *order = dynamic_cast<IZTGOrderRow *>(row))
            return order->getAccountID();
        return nullptr;
    case Trades:
        if (auto *trade = dynamic_cast<IZTGTradeRow *>(row))
            return trade->getAccountID();
        return nullptr;
    case ClosedTrades:
        if (auto *closed = dynamic_cast<IZTGClosedTradeRow *>(row))
            return closed->getAccountID();
        return nullptr;
    default:
        return nullptr; // the shared tables and the computed summary
    }
}

/// The manager's own copy of an item's row (the pushed row stays the session-wide table's).
Ref<IZTGRow> copyOf(int table, IZTGRow *row)
{
    // Stays null if cloneRow sets nothing; the caller then gets an empty Ref and skips the item.
    IZTGRow *copy = nullptr;
    cloneRow(&copy, row, static_cast<ZTGTableType>(table));
    return Ref<IZTGRow>::adopt(copy);
}

bool applyItem(TableManagerByAccount &manager, int table, int kind, IZTGRow *row)
{
    switch (table) {
    case Accounts: return applyTableUpdate(manager.accounts(), kind, row);
    case Orders: return applyTableUpdate(manager.orders(), kind, row);
    case Trades: return applyTableUpdate(manager.trades(), kind, row);
    case ClosedTrades: {
        TableSession *session = manager.getSession();
        // The history size is applied to this manager's own closed trades, so rows of other
        // accounts do not count towards it.
        if (kind == Insert)
            trimClosedTradesForInsert(manager.closedTrades(), session ? session->getClosedHistorySize() : -1, row);
        return applyTableUpdate(manager.closedTrades(), kind, row);
    }
    default: return false;
    }
}

} // namespace

void ByAccountTablesUpdatesListener::onTablesUpdates(IZTGResponse *response)
{
    TableManagerByAccount *manager = m_manager.load(std::memory_order_acquire);
    if (!manager || !response)
        return;
    // With no items to apply, no batch is begun for the message.
    if (std::unique_ptr<TableUpdateItems> items = manager->readUpdates(response))
        applyTablesUpdates(*items);
}

void ByAccountTablesUpdatesListener::applyTablesUpdates(TableUpdateItems &items)
{
    TableManagerByAccount *manager = m_manager.load(std::memory_order_acquire);
    if (!manager)
        return;
    applyUpdateBatch(*manager, items, [manager](int table, int kind, IZTGRow *row) {
        // Kind and account are tested before the copy is made, so an item of another account costs
        // no clone.
        if (!row || kind < Insert || kind > Delete || !manager->isOwnAccount(accountIdOf(table, row)))
            return;
        // This reference ends with the block, so the clone lives on only where a table holds a
        // reference of its own.
        if (const Ref<IZTGRow> copy = copyOf(table, row))
            applyItem(*manager, table, kind, copy.get());
    });
}

} // namespace ztg
