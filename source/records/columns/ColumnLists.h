#pragma once
// The builders of the twelve column lists (the tables of ColumnLists.cpp). Each adds its
// table's columns, in list order, to a new list with one reference for the caller.
// Only the registry calls them.
#include "ZTGTypes.h"
#include "common/Ref.h"
#include "records/columns/TableColumnCollection.h"

namespace ztg {

/// Types Offers to Messages; null for any other type.
Ref<TableColumnCollection> createBaseRowColumns(ZTGTableType type);
/// Types Offers to Summary; null for any other type.
Ref<TableColumnCollection> createTableRowColumns(ZTGTableType type);

} // namespace ztg
