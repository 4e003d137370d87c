#pragma once
// The closed-trades table's processor: fills Instrument and PL from the trade's offer
// (through the manager's offers table) and NetPL from the trade's own figures, then
// fires; a replacing row is compared over the 31 columns whether or not the processor is
// enabled, so its mask is always right.
#include "records/rows/ClosedTradeRow.h"
#include "tables/processors/TableEventsProcessor.h"

namespace ztg {

class ClosedTradesTableEventsProcessor final : public TableEventsProcessor
{
public:
    ClosedTradesTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) noexcept
        : TableEventsProcessor(table, manager)
    {
    }

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override;
    void onDeleted(const char *rowID, IZTGRow *row) override { fireDeleted(rowID, row); }

    /// Instrument, PL (only from a non-zero point size and a non-zero result) and NetPL.
    void calcClosedTrade(ClosedTradeRow &row);
};

} // namespace ztg
