#pragma once
// compareRowColumns: the changed-columns mask of a row that replaces the previous row of
// the same id. For each column n of the table-row list, bit n of the new record's mask is
// set when the two cells differ (texts by length and bytes, integers and booleans by
// value, doubles and dates by inequality, so a NaN always differs) and cleared otherwise.
// True when any bit is set; false, with nothing set, when there is no previous row.
#include "IZTGRow.h"
#include "IZTGTableColumn.h"
#include "records/ColumnCollectionRegistry.h"

#include <cstring>

namespace ztg {

bool cellsDiffer(ZTGTableColumnType type, const void *cell, const void *previous);

template <class RowClass>
bool compareRowColumns(RowClass &row, IZTGRow *previous)
{
    if (!previous)
        return false;
    const TableColumnCollection *columns = ColumnCollectionRegistry::instance().getTableRowColumns(RowClass::kTableType);
    if (!columns)
        return false;
    auto &mask = row.data().changedColumns;
    bool any = false;
    for (int n = 0; const Column *column = columns->columnAt(n); ++n) {
        const bool differs = cellsDiffer(column->type(), row.getCell(n), previous->getCell(n));
        mask.set(n, differs);
        any = any || differs;
    }
    return any;
}

} // namespace ztg
