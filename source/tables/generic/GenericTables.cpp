// The seven instances are compiled once, here.
#include "tables/generic/GenericTables.h"

namespace ztg {

// Each extern template declaration in the header needs its definition here.
template class TGenericTable<IZTGOffersTable, OfferRow>;
template class TGenericTable<IZTGAccountsTable, AccountRow>;
template class TGenericTable<IZTGOrdersTable, OrderRow>;
template class TGenericTable<IZTGTradesTable, TradeRow>;
template class TGenericTable<IZTGClosedTradesTable, ClosedTradeRow>;
template class TGenericTable<IZTGMessagesTable, MessageRow>;
// AddOnlyInsertion must be named as in the header: the default, ReplacingInsertion, would make
// another type.
template class TGenericTable<IZTGSummaryTable, SummariesRow, AddOnlyInsertion>;

} // namespace ztg
