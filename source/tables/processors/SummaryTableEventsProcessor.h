#pragma once
// The summary table's processor. The server sends no summary rows: the trades table's
// processor makes, changes and removes them (TradesTableEventsProcessor::addToSummary and
// its neighbours); this one links each row while it is in the table, fires the table's
// events, keeps the side P/L columns, and recomputes the commission sums on demand.
// Threads: the thread that writes the trades table or applies an offer's price change.
#include "records/rows/SummariesRow.h"
#include "tables/processors/TableEventsProcessor.h"

namespace ztg {

class SummaryTableEventsProcessor final : public TableEventsProcessor
{
public:
    SummaryTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) noexcept
        : TableEventsProcessor(table, manager)
    {
    }

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *, IZTGRow *, IZTGRow *) override {}
    void onDeleted(const char *rowID, IZTGRow *row) override;
    /// Commission and CloseCommission of every row summed again from the trades.
    void onRecalculate() override;

    /// Changed (OfferID, row) unless the table suppresses change notifications; whether
    /// or not the processor is enabled.
    void fireSummaryChanged(SummariesRow &row);
    /// fireSummaryChanged for the linked row of that OfferID, when there is one.
    void fireSummaryChangedOf(const char *offerId);

    /// The side's net P/L moves from oldGross to newGross; its pips follow the offer's
    /// PipCost when above 0; GrossPL and NetPL follow.
    void updateSidePL(double oldGross, double newGross, bool isBuy, SummariesRow &row);
    static void calcNetPL(SummariesRow &row);
};

} // namespace ztg
