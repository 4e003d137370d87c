#pragma once
// What the seven row classes share: the data record, held in the row's own block (a
// row is one allocation), the reader flag that picks
// the column list (1: a row handed out by a response reader, base-row list; 0: a table
// row, table-row list), the non-owning back-pointer to the events processor of the
// table that holds the row, and the generic cell access of IZTGRow.
//
// The cell access looks the list up by table type in the registry on every call (rows
// hold no column pointers). A column index outside the list gives null from getCell
// and false from isCellChanged; so does a row whose kind has no list.
//
// Threads: reader rows never change once handed out. Table rows are written in place,
// without a lock of their own, by the thread that applies the table's updates, also after
// they are in the table: there every number is stored with writeCell and the getters
// load with readCell (CellAccess.h), and a text is rewritten only when it changes.
#include "common/ThreadSafeAddRef.h"
#include "records/ColumnCollectionRegistry.h"
#include "records/rows/CellAccess.h"

#include <memory>

namespace ztg {

class TableEventsProcessor;

template <class Interface, class Record, ZTGTableType Type>
class RowBase : public TThreadSafeAddRefImpl<Interface>
{
public:
    using RecordType = Record;
    static constexpr ZTGTableType kTableType = Type;

    const void *getCell(int column) override
    {
        const Column *found = columnAt(column);
        return found ? found->getValue(this) : nullptr;
    }

    bool isCellChanged(int column) override
    {
        const Column *found = columnAt(column);
        return found && found->isChanged(this);
    }

    IZTGTableColumnCollection *getColumns() override
    {
        return Ref<IZTGTableColumnCollection>::share(ColumnCollectionRegistry::instance().getRowColumns(Type, m_readerRow))
            .detach();
    }

    ZTGTableType getTableType() override { return Type; }

    Record &data() { return m_data; }
    const Record &data() const { return m_data; }
    bool isReaderRow() const { return m_readerRow; }
    TableEventsProcessor *eventsProcessor() const { return m_eventsProcessor; }
    void setEventsProcessor(TableEventsProcessor *processor) { m_eventsProcessor = processor; }

protected:
    /// A row of a new record, for its maker to fill in place.
    explicit RowBase(bool readerRow) : m_readerRow(readerRow) {}
    RowBase(std::unique_ptr<Record> data, bool readerRow)
        : m_readerRow(readerRow), m_data(data ? std::move(*data) : Record{})
    {
    }

private:
    const Column *columnAt(int column) const
    {
        const TableColumnCollection *list = ColumnCollectionRegistry::instance().getRowColumns(Type, m_readerRow);
        return list ? list->columnAt(column) : nullptr;
    }

    // The flag first: it fills the reference count's padding.
    const bool m_readerRow;
    TableEventsProcessor *m_eventsProcessor = nullptr;
    Record m_data;
};

} // namespace ztg
