#pragma once
// The parser of one QEL table's result set: the header row (row 0) is skipped, every
// other row becomes one record filled column by column from the table's layout, and the
// record's row goes to the sink at the row's end. Rows shorter than the layout leave the
// missing fields at their constructor values. Every operation returns true.
// A parser lives for one tokenizer run, on that run's thread.
#include "records/parsers/RowSink.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <memory>
#include <utility>

namespace ztg {

/// Table: names the row class (Table::Row), the table code (Table::kCode) and the column
/// layout of its records (Table::kLayout).
template <class Table>
class TableParser : public ITokenizerCallback
{
public:
    using Row = typename Table::Row;
    using Record = typename Row::RecordType;

    explicit TableParser(RowSink<Row> *target) : m_target(target) {}

    static constexpr const char *tableCode() { return Table::kCode; }

    bool onBegin() override { return true; }
    void onEnd() override {}

    bool onRowBegin(int row) override
    {
        if (row != 0)
            m_record = std::make_unique<Record>();
        return true;
    }

    bool onField(int row, int column, const char *text) override
    {
        return row == 0 || !m_record || parseColumn(row, column, text);
    }

    bool onRowEnd(int row) override
    {
        if (row != 0 && m_record)
            handOn(std::move(m_record));
        return true;
    }

    virtual bool parseColumn(int row, int column, const char *text)
    {
        Table::kLayout.store(*m_record, column, text);
        return true;
    }

protected:
    Record &record() { return *m_record; }
    RowSink<Row> *target() const { return m_target; }

    /// Wraps the finished record in its row and gives the row to the sink.
    virtual void handOn(std::unique_ptr<Record> record)
    {
        if (m_target)
            m_target->addRow(makeRef<Row>(std::move(record), m_target->takesReaderRows()));
    }

private:
    RowSink<Row> *const m_target;
    std::unique_ptr<Record> m_record;
};

} // namespace ztg
