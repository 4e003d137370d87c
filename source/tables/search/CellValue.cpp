/*
 * Turns row cells and searched values into the 64-bit keys that the column indexes compare. Rows
 * pass through makeCellValue or makeGroupCellValue, searches through cellValueKey or compositeKey,
 * and both sides share the same key functions, so equal values land on equal keys. holdsValue then
 * settles whether a key match is a real one.
 */
#include "tables/search/CellValue.h"

#include "common/HashMapKeys.h"
#include "records/rows/CellAccess.h"
#include "tables/search/CellRead.h"

#include <cstring>

namespace ztg {

namespace {

uint64_t doubleKey(double number)
{
    if (number == 0.0)
        return 0; // +0.0 and -0.0 are one value
    return readCell<uint64_t>(&number);
}

} // namespace

uint64_t cellValueKey(ZTGTableColumnType type, const void *value)
{
    if (!value)
        return 0;
    switch (type) {
    case Integer:
        // The widening goes through int64_t so that -1 becomes 64 one bits, whatever route the
        // value took here.
        return static_cast<uint64_t>(static_cast<int64_t>(readCell<int32_t>(value)));
    case Double:
    case Date:
        return doubleKey(readCell<double>(value));
    case String:
        return hashText(static_cast<const char *>(value));
    case Boolean:
        return readCell<unsigned char>(value);
    }
    return 0;
}

// A table row's cell may change while a host searches: each number is loaded once,
// whole, and the key is made from that same value.
CellValue makeCellValue(const IndexedColumn &column, IZTGRow &row)
{
    CellValue record;
    const void *cell = row.getCell(column.position);
    // The default record has type -1 and key 0, which is how a group recognises an absent cell.
    if (!cell)
        return record;
    record.type = column.type;
    switch (column.type) {
    case Integer:
        record.value.integer = readCellAt<int32_t>(cell);
        record.key = cellValueKey(column.type, &record.value.integer);
        break;
    case Double:
    case Date:
        record.value.number = readCellAt<double>(cell);
        record.key = cellValueKey(column.type, &record.value.number);
        break;
    case String:
        record.text = static_cast<const char *>(cell);
        record.key = cellValueKey(column.type, cell);
        break;
    case Boolean:
        record.value.flag = readCellAt<bool>(cell);
        record.key = cellValueKey(column.type, &record.value.flag);
        break;
    }
    return record;
}

CellValue makeGroupCellValue(const std::vector<IndexedColumn> &columns, IZTGRow &row)
{
    CellValue group;
    group.parts.reserve(columns.size());
    for (const IndexedColumn &column : columns) {
        group.parts.push_back(makeCellValue(column, row));
        // An absent cell keeps its part, so parts[i] still belongs to columns[i], but adds nothing
        // to the key. With the second of three columns absent, the key combines the first and
        // third only, just as compositeKey does for a null values[1].
        if (group.parts.back().type != CellValue::kNoType)
            group.key = hashCombineStep(group.key, group.parts.back().key);
    }
    return group;
}

uint64_t compositeKey(const std::vector<IndexedColumn> &columns, const void *const *values)
{
    uint64_t key = 0;
    for (std::size_t i = 0; values && i < columns.size(); ++i) {
        // The combining step depends on order, so values must follow the order of columns.
        if (values[i])
            key = hashCombineStep(key, cellValueKey(columns[i].type, values[i]));
    }
    return key;
}

bool holdsValue(const CellValue &record, const void *value)
{
    if (!value)
        return false;
    if (record.type == String)
        return record.text == static_cast<const char *>(value);
    // For numbers the key loses nothing but the sign of zero, so equal keys mean equal values. A
    // NaN therefore matches a NaN with the same bits here.
    return record.key == cellValueKey(static_cast<ZTGTableColumnType>(record.type), value);
}

} // namespace ztg
