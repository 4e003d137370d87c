#pragma once
// Where a table parser hands the rows it makes: a response reader's row list or a table.
// The sink says which it is, because reader rows and table rows show different column
// lists (the rows' reader flag).
// Called on the parsing thread; a sink that several threads feed guards itself.
#include "common/Ref.h"

namespace ztg {

template <class Row>
class RowSink
{
public:
    /// True for a response reader (rows get reader flag 1), false for a table (flag 0).
    virtual bool takesReaderRows() const = 0;
    /// Takes the row; the sink keeps the reference it is given.
    virtual void addRow(Ref<Row> row) = 0;

protected:
    ~RowSink() = default;
};

} // namespace ztg
