/*
 * Tells whether two cells of the same column type hold different values.
 */
#include "tables/processors/RowComparison.h"

#include "tables/search/CellRead.h"

#include <cstring>

namespace ztg {

bool cellsDiffer(ZTGTableColumnType type, const void *cell, const void *previous)
{
    // Two null cells count as equal, and a null against a value as different; past this point both
    // pointers can be read.
    if (!cell || !previous)
        return cell != previous;
    switch (type) {
    case Integer:
        return readCell<int32_t>(cell) != readCell<int32_t>(previous);
    case Double:
    case Date:
        return !(readCell<double>(cell) == readCell<double>(previous));
    case String:
        return std::strcmp(static_cast<const char *>(cell), static_cast<const char *>(previous)) != 0;
    case Boolean:
        return readCell<bool>(cell) != readCell<bool>(previous);
    }
    return false;
}

} // namespace ztg
