#pragma once
// What the response and update log reads through a response-reader factory: the rows of
// a table answer, the fields of a price push and the updates of a pushed message, each
// read with the factory's own host readers (so the log shows what a host would read).
// Ownership: each call gives a new object owned by the caller, or null when the factory
// gives no reader. Threads: the caller's.
#include "IZTGResponseReaderFactory.h"
#include "IZTGTablesUpdatesReader.h"
#include "common/logging/LogReaders.h"

#include <memory>

namespace ztg {

std::unique_ptr<LoggedTableRows> tableRowsForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response,
                                                 ZTGResponseType type);
std::unique_ptr<LoggedMarketData> marketDataForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response);
std::unique_ptr<LoggedTablesUpdates> tablesUpdatesForLog(IZTGResponseReaderFactory &readers, IZTGResponse *response);

/// The row of the update at index, read with the typed getter of its table; null for an
/// unknown table or the summary.
IZTGRow *updateRowOf(IZTGTablesUpdatesReader &reader, int index);

} // namespace ztg
