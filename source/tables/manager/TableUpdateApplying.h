#pragma once
// How one pushed table update reaches a table: Insert adds the row, Update replaces the
// row of its id, Delete removes it. A table that was never loaded (Initial) takes no
// item, since its first load brings its state; a row of another class is skipped. Before
// a closed-trade insert, the table drops its oldest closed trade (smallest CloseTime, the
// first of equal ones) once it holds the closed-trade history size (negative: no limit).
// Threads: the thread that applies the updates (the receive thread).
#include "IZTGRow.h"
#include "ZTGUpdateTypes.h"
#include "tables/manager/ManagedTables.h"

namespace ztg {

/// One item into its table; false when it was skipped.
template <class Table>
bool applyTableUpdate(Table &table, int kind, IZTGRow *row)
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

/// Makes room for one closed-trade insert of row under the history limit.
void trimClosedTradesForInsert(ClosedTradesTable &table, int historyLimit, IZTGRow *row);

} // namespace ztg
