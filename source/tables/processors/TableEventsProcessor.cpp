/*
 * Chooses the concrete processor for a table from the type the table reports, and returns it to
 * the caller as the sole owner. The table is passed on by reference and kept that way, so it must
 * outlive its processor. Messages have no class of their own here and use the comparing template
 * with their row type.
 */
#include "tables/processors/TableEventsProcessor.h"

#include "records/rows/AccountRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"
#include "tables/processors/AccountsTableEventsProcessor.h"
#include "tables/processors/ClosedTradesTableEventsProcessor.h"
#include "tables/processors/ComparingTableEventsProcessor.h"
#include "tables/processors/OffersTableEventsProcessor.h"
#include "tables/processors/OrdersTableEventsProcessor.h"
#include "tables/processors/SummaryTableEventsProcessor.h"
#include "tables/processors/TradesTableEventsProcessor.h"

namespace ztg {

using MessagesTableEventsProcessor = ComparingTableEventsProcessor<MessageRow>;

std::unique_ptr<TableEventsProcessor> TableEventsProcessor::create(IZTGTable &table, ICommonTableManager *manager)
{
    // The switch has no default: a new table type needs a case here, or its table gets no
    // processor.
    switch (table.getType()) {
    case Offers:
        return std::make_unique<OffersTableEventsProcessor>(table, manager);
    case Accounts:
        return std::make_unique<AccountsTableEventsProcessor>(table, manager);
    case Orders:
        return std::make_unique<OrdersTableEventsProcessor>(table, manager);
    case Trades:
        return std::make_unique<TradesTableEventsProcessor>(table, manager);
    case ClosedTrades:
        return std::make_unique<ClosedTradesTableEventsProcessor>(table, manager);
    case Messages:
        return std::make_unique<MessagesTableEventsProcessor>(table, manager);
    case Summary:
        return std::make_unique<SummaryTableEventsProcessor>(table, manager);
    }
    // Reached for a type without a case; the caller has to be ready for null.
    return nullptr;
}

} // namespace ztg
