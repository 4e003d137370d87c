/*
 * Wraps the tables-updates reader that the factory makes for a response, so that its items can be
 * read one by one through the item interface.
 */
#include "tables/manager/ReaderUpdateItems.h"

#include "protocols/responses/ResponseReaderFactory.h"
#include "records/readers/factory/QelLogReaders.h"

namespace ztg {

IZTGRow *ReaderUpdateItems::getRow(int index) { return updateRowOf(*m_reader, index); }

Ref<IZTGTablesUpdatesReader> readTablesUpdates(ResponseReaderFactory &factory, IZTGResponse *response)
{
    return Ref<IZTGTablesUpdatesReader>::adopt(factory.createTablesUpdatesReaderEx(response));
}

std::unique_ptr<TableUpdateItems> readUpdateItems(ResponseReaderFactory &factory, IZTGResponse *response)
{
    Ref<IZTGTablesUpdatesReader> reader = readTablesUpdates(factory, response);
    // Checked here because the item methods use the reader without a null test.
    if (!reader)
        return nullptr;
    return std::make_unique<ReaderUpdateItems>(std::move(reader));
}

} // namespace ztg
