#pragma once
// A row sink that keeps the rows it is given, in order, for tests to inspect.
#include "records/parsers/RowSink.h"

#include <vector>

namespace ztg::test {

template <class Row>
class RowCollector final : public RowSink<Row>
{
public:
    explicit RowCollector(bool readerRows = false) : m_readerRows(readerRows) {}

    bool takesReaderRows() const override { return m_readerRows; }
    void addRow(Ref<Row> row) override { rows.push_back(std::move(row)); }

    std::vector<Ref<Row>> rows;

private:
    const bool m_readerRows;
};

} // namespace ztg::test
