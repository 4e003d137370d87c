#pragma once
// The items of a pushed update as the protocol's response readers read them, for the
// updates listener: a tables-updates reader made with table rows (the rows the tables
// store), seen through TableUpdateItems.
#include "IZTGResponse.h"
#include "tables/manager/TableUpdateItems.h"

#include <memory>

namespace ztg {

class ResponseReaderFactory;

/// The items of response, or null when factory reads no table update from it.
std::unique_ptr<TableUpdateItems> readUpdateItems(ResponseReaderFactory &factory, IZTGResponse *response);

} // namespace ztg
