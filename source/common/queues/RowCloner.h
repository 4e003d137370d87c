#pragma once
// How an event queue in copy mode snapshots a row: the records' cloneRow, handed to the
// queue by the table that creates it. *result gets a new row of the class of type (one
// reference, the caller's) holding a deep copy of source's record, or null.
#include "IZTGRow.h"
#include "ZTGTypes.h"

namespace ztg {

using RowCloner = void (*)(IZTGRow **result, IZTGRow *source, ZTGTableType type);

} // namespace ztg
