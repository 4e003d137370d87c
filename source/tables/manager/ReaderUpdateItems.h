#pragma once
// The items of a pushed update as the protocol's response readers read them, for the
// updates listener: a tables-updates reader made with table rows (the rows the tables
// store), seen through TableUpdateItems.
#include "IZTGResponse.h"
#include "IZTGTablesUpdatesReader.h"
#include "common/Ref.h"
#include "tables/manager/TableUpdateItems.h"

#include <memory>

namespace ztg {

class ResponseReaderFactory;

/// A tables-updates reader's items; a value, so that a push's items need no heap block.
class ReaderUpdateItems final : public TableUpdateItems
{
public:
    explicit ReaderUpdateItems(Ref<IZTGTablesUpdatesReader> reader) : m_reader(std::move(reader)) {}

    int size() override { return m_reader->size(); }
    int getUpdateTable(int index) override { return m_reader->getUpdateTable(index); }
    int getUpdateType(int index) override { return m_reader->getUpdateType(index); }
    IZTGRow *getRow(int index) override;

private:
    const Ref<IZTGTablesUpdatesReader> m_reader;
};

/// The tables-updates reader of response with table rows, or null when factory reads no
/// table update from it.
Ref<IZTGTablesUpdatesReader> readTablesUpdates(ResponseReaderFactory &factory, IZTGResponse *response);

/// The items of response, or null when factory reads no table update from it.
std::unique_ptr<TableUpdateItems> readUpdateItems(ResponseReaderFactory &factory, IZTGResponse *response);

} // namespace ztg
