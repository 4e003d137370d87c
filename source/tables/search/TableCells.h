#pragma once
// The tables' value policy for their column indexes (ColumnIndexMap<TableCells>) and
// one built index: its map and the columns it was built over.
#include "common/containers/ColumnIndexMap.h"
#include "tables/search/CellValue.h"
#include "tables/search/MatchesCondition.h"

#include <memory>
#include <vector>

namespace ztg {

struct TableCells
{
    using Record = CellValue;

    static uint64_t indexKey(const Record &record) { return record.key; }
    static const Record *child(const Record &record, std::size_t i)
    {
        return i < record.parts.size() ? &record.parts[i] : nullptr;
    }
    static bool matchesCondition(const Record &record, int op, const void *value, const void *upper)
    {
        return ztg::matchesCondition(record, op, value, upper);
    }
    static void deleteCellValue(Record *record) { std::default_delete<Record>()(record); }
};

using TableColumnIndexMap = ColumnIndexMap<TableCells>;

/// A built index: one column (columns of size 1, not a group) or a group of columns.
struct ColumnIndex
{
    ColumnIndex(std::vector<IndexedColumn> indexed, bool isGroup) : columns(std::move(indexed)), group(isGroup) {}

    /// The record of the row for this index.
    TableColumnIndexMap::RecordPtr recordOf(IZTGRow &row) const
    {
        return TableColumnIndexMap::RecordPtr(
            std::make_unique<CellValue>(group ? makeGroupCellValue(columns, row) : makeCellValue(columns.front(), row))
                .release());
    }

    const std::vector<IndexedColumn> columns;
    const bool group;
    TableColumnIndexMap entries;
};

} // namespace ztg
