#pragma once
// CellValue: what a column index keeps of one row's cell (or, for a group index, of the
// row's cells of several columns): the column type, the value, the 64-bit index key of
// the value and, for a group, one part per column. A text cell keeps its own copy of the
// text, so the record stays readable after its row has left the table.
//
// Index keys: an Integer sign-extended; a Double or Date its bit pattern, with +0.0 and
// -0.0 both 0; a String the boost hash of its bytes; a Boolean its byte; any other type 0.
// A group's key combines its columns' keys in the given order with boost's hash_combine.
#include "IZTGRow.h"
#include "IZTGTableColumn.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ztg {

struct CellValue
{
    static constexpr int32_t kNoType = -1;

    int32_t type = kNoType;
    union {
        int32_t integer;
        double number; // Double and Date
        bool flag;
    } value{};
    std::string text;
    uint64_t key = 0;
    std::vector<CellValue> parts; // a group's columns in order; empty for one column
};

/// One column of an index: its position in the table's column list and its type.
struct IndexedColumn
{
    int position;
    ZTGTableColumnType type;
};

/// The index key of a value of the type; 0 for a null value.
uint64_t cellValueKey(ZTGTableColumnType type, const void *value);

/// The record of the row's cell of the column (type -1 when the row has no such cell).
CellValue makeCellValue(const IndexedColumn &column, IZTGRow &row);

/// A group record: one part per column and the composite key.
CellValue makeGroupCellValue(const std::vector<IndexedColumn> &columns, IZTGRow &row);

/// The composite key of the values (values[i] for columns[i]; a null value skips its
/// column), as makeGroupCellValue computes it from a row.
uint64_t compositeKey(const std::vector<IndexedColumn> &columns, const void *const *values);

/// Whether the record holds exactly the value (texts by their bytes): confirms a key
/// match, since two texts may share a hash.
bool holdsValue(const CellValue &record, const void *value);

} // namespace ztg
