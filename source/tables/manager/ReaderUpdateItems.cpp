#include "tables/manager/ReaderUpdateItems.h"

#include "IZTGTablesUpdatesReader.h"
#include "common/Ref.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "records/readers/factory/QelLogReaders.h"

namespace ztg {
namespace {

class ReaderUpdateItems final : public TableUpdateItems
{
public:
    explicit ReaderUpdateItems(Ref<IZTGTablesUpdatesReader> reader) : m_reader(std::move(reader)) {}

    int size() override { return m_reader->size(); }
    int getUpdateTable(int index) override { return m_reader->getUpdateTable(index); }
    int getUpdateType(int index) override { return m_reader->getUpdateType(index); }
    IZTGRow *getRow(int index) override { return updateRowOf(*m_reader, index); }

private:
    const Ref<IZTGTablesUpdatesReader> m_reader;
};

} // namespace

std::unique_ptr<TableUpdateItems> readUpdateItems(ResponseReaderFactory &factory, IZTGResponse *response)
{
    auto reader = Ref<IZTGTablesUpdatesReader>::adopt(factory.createTablesUpdatesReaderEx(response));
    if (!reader)
        return nullptr;
    return std::make_unique<ReaderUpdateItems>(std::move(reader));
}

} // namespace ztg
