#pragma once
// A table's column index directory: from column id (for a multi-column index, its column
// ids each followed by "|") to that column's index, which the directory owns and destroys
// with its entry. Filled lazily by the searches: when two threads build one column's
// index at once, insert refuses the second, whose builder destroys its own map.
#include "common/ConcurrentHashMap.h"
#include "common/containers/ColumnIndexMap.h"

#include <memory>

namespace ztg {

template <class Cells>
using ColumnIndexDirectory = ConcurrentHashMap<CStringKey, std::unique_ptr<ColumnIndexMap<Cells>>>;

} // namespace ztg
