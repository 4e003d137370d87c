#pragma once
// cloneRow: a snapshot of a row that later updates of the source do not touch (the event
// queues hand clones to the host in copy mode). The clone is a new table row (reader
// flag 0, no events processor, one reference owned by the caller) of the class that
// type names, holding a deep copy of the source's record, its changed bits included; an
// offer clone has every validity flag set. A null source, or one that is not a row of the
// library's class for type, gives *result = null.
#include "IZTGRow.h"

namespace ztg {

void cloneRow(IZTGRow **result, IZTGRow *source, ZTGTableType type);

} // namespace ztg
