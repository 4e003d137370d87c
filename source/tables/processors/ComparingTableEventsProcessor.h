#pragma once
// ComparingTableEventsProcessor<RowClass>: the processor of a table without calculated
// columns of its own: an added or deleted row is fired as it is; a replacing row gets its
// changed-columns mask against the previous row and is fired only when some column
// differs. The processor of the messages table.
#include "tables/processors/RowComparison.h"
#include "tables/processors/TableEventsProcessor.h"

namespace ztg {

template <class RowClass>
class ComparingTableEventsProcessor : public TableEventsProcessor
{
public:
    ComparingTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) noexcept
        : TableEventsProcessor(table, manager)
    {
    }

    void onAdded(const char *rowID, IZTGRow *row) override { fireAdded(rowID, row); }

    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override
    {
        // The table stores only rows of its own class.
        if (compareRowColumns(*static_cast<RowClass *>(row), previous))
            fireChanged(rowID, row);
    }

    void onDeleted(const char *rowID, IZTGRow *row) override { fireDeleted(rowID, row); }
};

} // namespace ztg
