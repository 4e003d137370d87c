#pragma once
// Where an update parser's rows go: the updates reader, each row with its table type,
// as reader rows or table rows. Remembers whether the current row was appended, so the
// message processor adds a kind only for an appended row.
#include "records/parsers/RowSink.h"
#include "records/readers/updates/TablesUpdatesReader.h"

#include <utility>

namespace ztg {

template <class Row>
class UpdateRowSink final : public RowSink<Row>
{
public:
    UpdateRowSink(TablesUpdatesReader *reader, bool readerRows) : m_reader(reader), m_readerRows(readerRows) {}

    bool takesReaderRows() const override { return m_readerRows; }
    void addRow(Ref<Row> row) override
    {
        m_reader->addRow(row.get(), Row::kTableType);
        m_appended = true;
    }

    /// Whether a row was appended since the last call.
    bool takeAppended() { return std::exchange(m_appended, false); }

private:
    TablesUpdatesReader *const m_reader;
    const bool m_readerRows;
    bool m_appended = false;
};

} // namespace ztg
