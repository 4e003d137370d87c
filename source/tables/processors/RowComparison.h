#pragma once
// compareRowColumns: the changed-columns mask of a row that replaces the previous row of
// the same id. For each column n of the table-row list, bit n of the new record's mask is
// set when the two cells differ (texts by length and bytes, integers and booleans by
// value, doubles and dates by inequality, so a NaN always differs) and cleared otherwise.
// True when any bit is set; false, with nothing set, when there is no previous row.
#include "IZTGRow.h"
#include "IZTGTableColumn.h"
#include "records/ColumnCollectionRegistry.h"
#include "tables/search/CellRead.h"

#include <cstring>

namespace ztg {

/// Inline: a row change compares every column of the row.
inline bool cellsDiffer(ZTGTableColumnType type, const void *cell, const void *previous)
{
    if (!cell || !previous)
        return cell != previous;
    switch (type) {
    case Integer:
        return readCell<int32_t>(cell) != readCell<int32_t>(previous);
    case Double:
    case Date:
        return !(readCell<double>(cell) == readCell<double>(previous));
    case String: {
        const auto *text = static_cast<const char *>(cell);
        const auto *before = static_cast<const char *>(previous);
        // Most texts of a changed row are the same text, often the same bytes or empty.
        return text != before && (*text != *before || (*text && std::strcmp(text, before) != 0));
    }
    case Boolean:
        return readCell<bool>(cell) != readCell<bool>(previous);
    }
    return false;
}

template <class RowClass>
bool compareRowColumns(RowClass &row, IZTGRow *previous)
{
    if (!previous)
        return false;
    const TableColumnCollection *columns = ColumnCollectionRegistry::instance().getTableRowColumns(RowClass::kTableType);
    if (!columns)
        return false;
    // Table rows are read through the list at hand; a reader row keeps its own list.
    auto *old = static_cast<RowClass *>(previous); // a table compares only its own rows
    const bool direct = !row.isReaderRow() && !old->isReaderRow();
    auto &mask = row.data().changedColumns;
    bool any = false;
    for (int n = 0; const Column *column = columns->columnAt(n); ++n) {
        const bool differs = direct ? cellsDiffer(column->type(), column->getValue(&row), column->getValue(old))
                                    : cellsDiffer(column->type(), row.getCell(n), previous->getCell(n));
        mask.set(n, differs);
        any = any || differs;
    }
    return any;
}

} // namespace ztg
