#pragma once
// The column type of a type name as the column lists write it: "int", "double",
// "string", "DATE", "bool", compared exactly; every other name (the server's enum names
// among them) is Integer.
#include "IZTGTableColumn.h"

namespace ztg {

ZTGTableColumnType columnTypeFromName(const char *name);

} // namespace ztg
