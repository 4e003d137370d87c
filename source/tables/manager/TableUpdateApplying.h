#pragma once
// How one pushed table update reaches a table: Insert adds the row, Update replaces the
// row of its id, Delete removes it. A table that was never loaded (Initial) takes no
// item, since its first load brings its state; a row of another class is skipped. Before
// a closed-trade insert, the table drops its oldest closed trade (smallest CloseTime, the
// first of equal ones) once it holds the closed-trade history size (negative: no limit).
// Threads: the thread that applies the updates (the receive thread).
#include "IZTGRow.h"
#include "ZTGUpdateTypes.h"
#include "common/ExactTypeCast.h"
#include "tables/manager/ManagedTables.h"
#include "tables/manager/TableUpdateItems.h"
#include "tables/manager/UpdateBatchListeners.h"

namespace ztg {

/// One item into its table; false when it was skipped.
template <class Table>
bool applyTableUpdate(Table &table, int kind, IZTGRow *row)
{
    auto *typed = exactCast<typename Table::RowType>(row); // row classes are final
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

/// One batch of pushed items between the manager's Started and Finished (none for an
/// empty batch), both told to the listeners subscribed at the batch's start:
/// apply(table, kind, row) for each item, the row's reference held for it.
template <class Manager, class Apply>
void applyUpdateBatch(Manager &manager, TableUpdateItems &items, Apply apply)
{
    const int count = items.size();
    if (count <= 0)
        return;
    const UpdateBatchListeners::Snapshot listeners = manager.updateBatchListeners().snapshot();
    UpdateBatchListeners::fireTablesUpdates(listeners, Started);
    for (int i = 0; i < count; ++i) {
        const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(items.getRow(i));
        apply(items.getUpdateTable(i), items.getUpdateType(i), row.get());
    }
    UpdateBatchListeners::fireTablesUpdates(listeners, Finished);
}

/// Makes room for one closed-trade insert of row under the history limit.
void trimClosedTradesForInsert(ClosedTradesTable &table, int historyLimit, IZTGRow *row);

} // namespace ztg
