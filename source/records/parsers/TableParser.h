#pragma once
// The parser of one QEL table's result set: the header row (row 0) is skipped, every
// other row becomes a row whose record is filled in place, column by column from the
// table's layout, and goes to the sink at the row's end. Rows shorter than the layout leave the
// missing fields at their constructor values, and so do empty fields: every conversion
// gives an empty text its field's constructor value, and a partial update leaves most
// fields empty. Every operation returns true.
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
            m_row = makeRef<Row>(m_target && m_target->takesReaderRows());
        return true;
    }

    bool onField(int row, int column, const char *text) override
    {
        return row == 0 || !m_row || parseColumn(row, column, text);
    }

    bool onRowEnd(int row) override
    {
        if (row != 0 && m_row)
            handOn(std::move(m_row));
        return true;
    }

    virtual bool parseColumn(int row, int column, const char *text)
    {
        if (text && *text != '\0')
            Table::kLayout.store(m_row->data(), column, text);
        return true;
    }

protected:
    Record &record() { return m_row->data(); }
    RowSink<Row> *target() const { return m_target; }

    /// Gives the finished row to the sink.
    virtual void handOn(Ref<Row> row)
    {
        if (m_target)
            m_target->addRow(std::move(row));
    }

private:
    RowSink<Row> *const m_target;
    Ref<Row> m_row;
};

} // namespace ztg
