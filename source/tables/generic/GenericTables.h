#pragma once
// The seven instances of the generic table. The table manager derives its concrete
// tables from them; the summary table refuses a present OfferID instead of replacing it.
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"
#include "tables/generic/TGenericTable.h"

namespace ztg {

using GenericOffersTable = TGenericTable<IZTGOffersTable, OfferRow>;
using GenericAccountsTable = TGenericTable<IZTGAccountsTable, AccountRow>;
using GenericOrdersTable = TGenericTable<IZTGOrdersTable, OrderRow>;
using GenericTradesTable = TGenericTable<IZTGTradesTable, TradeRow>;
using GenericClosedTradesTable = TGenericTable<IZTGClosedTradesTable, ClosedTradeRow>;
using GenericMessagesTable = TGenericTable<IZTGMessagesTable, MessageRow>;
using GenericSummaryTable = TGenericTable<IZTGSummaryTable, SummariesRow, AddOnlyInsertion>;

extern template class TGenericTable<IZTGOffersTable, OfferRow>;
extern template class TGenericTable<IZTGAccountsTable, AccountRow>;
extern template class TGenericTable<IZTGOrdersTable, OrderRow>;
extern template class TGenericTable<IZTGTradesTable, TradeRow>;
extern template class TGenericTable<IZTGClosedTradesTable, ClosedTradeRow>;
extern template class TGenericTable<IZTGMessagesTable, MessageRow>;
extern template class TGenericTable<IZTGSummaryTable, SummariesRow, AddOnlyInsertion>;

} // namespace ztg
