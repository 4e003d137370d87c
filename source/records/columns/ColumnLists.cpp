// The twelve column lists, one table per record type in table-row order. A column with
// inBaseList set is also in the type's base-row list, in the same relative order. Every
// column's changed accessor tests the bit of its table-row position (its index here), in
// both lists. Column 0 carries the key flag in every list but Summary's.
#include "records/columns/ColumnLists.h"

#include "records/rows/OfferRow.h"
#include "records/columns/CellAccessors.h"
#include "records/columns/ColumnTypeName.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"

#include <span>

namespace ztg {
namespace {

// One row of a column table: what a single Column needs, while the parts shared by the whole list
// sit in ListSpec. The row's index in its array is data as well, because buildList passes it on as
// the number of the changed bit. Inserting, removing or moving a row therefore shifts the bit of
// every row behind it. A new row placed at index 5 of kAccountColumns, for example, would move
// M2MEquity from bit 5 to bit 6, and the code that sets the bits has to move with it.
struct ColumnSpec
{
    // Handed to Column as its id, the text that a lookup by name compares exactly, so case counts.
    // Ids are unique within each table; a duplicate would be hidden, since the lookup stops at the
    // first match. The same id may appear in different tables, as TradeID does in Orders, Trades
    // and ClosedTrades.
    const char *id;
    // Turned into a ZTGTableColumnType by columnTypeFromName when the list is built, not at
    // compile time. A name it does not know gives Integer without an error: that is how
    // "ZTGInstrumentType" and "ZTGRateType" become integer columns, but a misspelt "Double" would
    // become one too. Keep the name in step with the member that the value accessor reads, as the
    // two are written separately.
    const char *typeName;
    // Read only when the base-row list is built; the table-row list takes the column whatever this
    // says. Columns with false may stand between columns with true, as UsedMargin does in Accounts
    // and Trades, so the base-row list is not always just the front part of the table.
    bool inBaseList;
    // A function made from the template for one row class and one data member, so each column has
    // its own reader and no lookup by name is needed to fetch a cell. The row class must be the
    // one that the list's changed accessor is made for, because both end up in the same
    // ColumnAccessors.
    CellAccessor value;
    // Set for the Offers columns except PipCost, and left null in all the other tables. It is one
    // function per row class, not per column, so it needs validityFlag to tell the columns apart.
    ValidityAccessor validity = nullptr;
    // The number that goes with validity, -1 where there is none. It is not the row's index:
    // PipCost takes index 27 but no flag, so BidChangeDirection has index 28 and flag 27, and the
    // last column, FractionalPipSize, has index 33 and flag 32. When adding an Offers column, work
    // out the two numbers separately.
    int validityFlag = -1;
};

// Offers: 34 table-row columns, 27 in the base-row list.
constexpr ColumnSpec kOfferColumns[] = {
    {"OfferID", "string", true, &cellOf<OfferRow, &OfferData::OfferID>, &validityFlagOf<OfferRow>, 0},
    {"Instrument", "string", true, &cellOf<OfferRow, &OfferData::Instrument>, &validityFlagOf<OfferRow>, 1},
    {"QuoteID", "string", true, &cellOf<OfferRow, &OfferData::QuoteID>, &validityFlagOf<OfferRow>, 2},
    {"Bid", "double", true, &cellOf<OfferRow, &OfferData::Bid>, &validityFlagOf<OfferRow>, 3},
    {"Ask", "double", true, &cellOf<OfferRow, &OfferData::Ask>, &validityFlagOf<OfferRow>, 4},
    {"Low", "double", true, &cellOf<OfferRow, &OfferData::Low>, &validityFlagOf<OfferRow>, 5},
    {"High", "double", true, &cellOf<OfferRow, &OfferData::High>, &validityFlagOf<OfferRow>, 6},
    {"Volume", "int", true, &cellOf<OfferRow, &OfferData::Volume>, &validityFlagOf<OfferRow>, 7},
    {"Time", "DATE", true, &cellOf<OfferRow, &OfferData::Time>, &validityFlagOf<OfferRow>, 8},
    {"BidTradable", "string", true, &cellOf<OfferRow, &OfferData::BidTradable>, &validityFlagOf<OfferRow>, 9},
    {"AskTradable", "string", true, &cellOf<OfferRow, &OfferData::AskTradable>, &validityFlagOf<OfferRow>, 10},
    {"SellInterest", "double", true, &cellOf<OfferRow, &OfferData::SellInterest>, &validityFlagOf<OfferRow>, 11},
    {"BuyInterest", "double", true, &cellOf<OfferRow, &OfferData::BuyInterest>, &validityFlagOf<OfferRow>, 12},
    {"ContractCurrency", "string", true, &cellOf<OfferRow, &OfferData::ContractCurrency>, &validityFlagOf<OfferRow>, 13},
    {"Digits", "int", true, &cellOf<OfferRow, &OfferData::Digits>, &validityFlagOf<OfferRow>, 14},
    {"PointSize", "double", true, &cellOf<OfferRow, &OfferData::PointSize>, &validityFlagOf<OfferRow>, 15},
    {"SubscriptionStatus", "string", true, &cellOf<OfferRow, &OfferData::SubscriptionStatus>, &validityFlagOf<OfferRow>, 16},
    {"InstrumentType", "ZTGInstrumentType", true, &cellOf<OfferRow, &OfferData::InstrumentType>, &validityFlagOf<OfferRow>, 17},
    {"ContractMultiplier", "double", true, &cellOf<OfferRow, &OfferData::ContractMultiplier>, &validityFlagOf<OfferRow>, 18},
    {"TradingStatus", "string", true, &cellOf<OfferRow, &OfferData::TradingStatus>, &validityFlagOf<OfferRow>, 19},
    {"ValueDate", "string", true, &cellOf<OfferRow, &OfferData::ValueDate>, &validityFlagOf<OfferRow>, 20},
    {"BidID", "string", true, &cellOf<OfferRow, &OfferData::BidID>, &validityFlagOf<OfferRow>, 21},
    {"AskID", "string", true, &cellOf<OfferRow, &OfferData::AskID>, &validityFlagOf<OfferRow>, 22},
    {"BidExpireDate", "DATE", true, &cellOf<OfferRow, &OfferData::BidExpireDate>, &validityFlagOf<OfferRow>, 23},
    {"AskExpireDate", "DATE", true, &cellOf<OfferRow, &OfferData::AskExpireDate>, &validityFlagOf<OfferRow>, 24},
    {"DividendSell", "double", true, &cellOf<OfferRow, &OfferData::DividendSell>, &validityFlagOf<OfferRow>, 25},
    {"DividendBuy", "double", true, &cellOf<OfferRow, &OfferData::DividendBuy>, &validityFlagOf<OfferRow>, 26},
    {"PipCost", "double", false, &cellOf<OfferRow, &OfferData::PipCost>},
    {"BidChangeDirection", "int", false, &cellOf<OfferRow, &OfferData::BidChangeDirection>, &validityFlagOf<OfferRow>, 27},
    {"AskChangeDirection", "int", false, &cellOf<OfferRow, &OfferData::AskChangeDirection>, &validityFlagOf<OfferRow>, 28},
    {"HiChangeDirection", "int", false, &cellOf<OfferRow, &OfferData::HiChangeDirection>, &validityFlagOf<OfferRow>, 29},
    {"LowChangeDirection", "int", false, &cellOf<OfferRow, &OfferData::LowChangeDirection>, &validityFlagOf<OfferRow>, 30},
    {"DefaultSortOrder", "int", false, &cellOf<OfferRow, &OfferData::DefaultSortOrder>, &validityFlagOf<OfferRow>, 31},
    {"FractionalPipSize", "int", false, &cellOf<OfferRow, &OfferData::FractionalPipSize>, &validityFlagOf<OfferRow>, 32},
};

// Accounts: 25 table-row columns, 17 in the base-row list.
constexpr ColumnSpec kAccountColumns[] = {
    {"AccountID", "string", true, &cellOf<AccountRow, &AccountData::AccountID>},
    {"AccountName", "string", true, &cellOf<AccountRow, &AccountData::AccountName>},
    {"AccountKind", "string", true, &cellOf<AccountRow, &AccountData::AccountKind>},
    {"Balance", "double", true, &cellOf<AccountRow, &AccountData::Balance>},
    {"NonTradeEquity", "double", true, &cellOf<AccountRow, &AccountData::NonTradeEquity>},
    {"M2MEquity", "double", true, &cellOf<AccountRow, &AccountData::M2MEquity>},
    {"UsedMargin", "double", false, &cellOf<AccountRow, &AccountData::UsedMargin>},
    {"UsedMargin3", "double", false, &cellOf<AccountRow, &AccountData::UsedMargin3>},
    {"MarginCallFlag", "string", true, &cellOf<AccountRow, &AccountData::MarginCallFlag>},
    {"LastMarginCallDate", "DATE", true, &cellOf<AccountRow, &AccountData::LastMarginCallDate>},
    {"MaintenanceType", "string", true, &cellOf<AccountRow, &AccountData::MaintenanceType>},
    {"AmountLimit", "int", true, &cellOf<AccountRow, &AccountData::AmountLimit>},
    {"BaseUnitSize", "int", true, &cellOf<AccountRow, &AccountData::BaseUnitSize>},
    {"MaintenanceFlag", "bool", true, &cellOf<AccountRow, &AccountData::MaintenanceFlag>},
    {"ManagerAccountID", "string", true, &cellOf<AccountRow, &AccountData::ManagerAccountID>},
    {"LeverageProfileID", "string", true, &cellOf<AccountRow, &AccountData::LeverageProfileID>},
    {"HedgeMarginPCT", "double", true, &cellOf<AccountRow, &AccountData::HedgeMarginPCT>},
    {"ATPID", "string", true, &cellOf<AccountRow, &AccountData::ATPID>},
    {"ARPID", "string", true, &cellOf<AccountRow, &AccountData::ARPID>},
    {"Equity", "double", false, &cellOf<AccountRow, &AccountData::Equity>},
    {"DayPL", "double", false, &cellOf<AccountRow, &AccountData::DayPL>},
    {"UsableMargin", "double", false, &cellOf<AccountRow, &AccountData::UsableMargin>},
    {"GrossPL", "double", false, &cellOf<AccountRow, &AccountData::GrossPL>},
    {"UsableMarginInPercentage", "int", false, &cellOf<AccountRow, &AccountData::UsableMarginInPercentage>},
    {"UsableMaintMarginInPercentage", "int", false, &cellOf<AccountRow, &AccountData::UsableMaintMarginInPercentage>},
};

// Orders: 46 table-row columns, 38 in the base-row list.
constexpr ColumnSpec kOrderColumns[] = {
    {"OrderID", "string", true, &cellOf<OrderRow, &OrderData::OrderID>},
    {"RequestID", "string", true, &cellOf<OrderRow, &OrderData::RequestID>},
    {"Rate", "double", true, &cellOf<OrderRow, &OrderData::Rate>},
    {"ExecutionRate", "double", true, &cellOf<OrderRow, &OrderData::ExecutionRate>},
    {"RateMin", "double", true, &cellOf<OrderRow, &OrderData::RateMin>},
    {"RateMax", "double", true, &cellOf<OrderRow, &OrderData::RateMax>},
    {"TradeID", "string", true, &cellOf<OrderRow, &OrderData::TradeID>},
    {"AccountID", "string", true, &cellOf<OrderRow, &OrderData::AccountID>},
    {"AccountName", "string", true, &cellOf<OrderRow, &OrderData::AccountName>},
    {"OfferID", "string", true, &cellOf<OrderRow, &OrderData::OfferID>},
    {"NetQuantity", "bool", true, &cellOf<OrderRow, &OrderData::NetQuantity>},
    {"BuySell", "string", true, &cellOf<OrderRow, &OrderData::BuySell>},
    {"Stage", "string", true, &cellOf<OrderRow, &OrderData::Stage>},
    {"Type", "string", true, &cellOf<OrderRow, &OrderData::Type>},
    {"Status", "string", true, &cellOf<OrderRow, &OrderData::Status>},
    {"StatusTime", "DATE", true, &cellOf<OrderRow, &OrderData::StatusTime>},
    {"Amount", "int", true, &cellOf<OrderRow, &OrderData::Amount>},
    {"Lifetime", "double", true, &cellOf<OrderRow, &OrderData::Lifetime>},
    {"AtMarket", "double", true, &cellOf<OrderRow, &OrderData::AtMarket>},
    {"TrailStep", "int", true, &cellOf<OrderRow, &OrderData::TrailStep>},
    {"TrailRate", "double", true, &cellOf<OrderRow, &OrderData::TrailRate>},
    {"TimeInForce", "string", true, &cellOf<OrderRow, &OrderData::TimeInForce>},
    {"AccountKind", "string", true, &cellOf<OrderRow, &OrderData::AccountKind>},
    {"RequestTXT", "string", true, &cellOf<OrderRow, &OrderData::RequestTXT>},
    {"ContingentOrderID", "string", true, &cellOf<OrderRow, &OrderData::ContingentOrderID>},
    {"ContingencyType", "ZTGContingencyType", true, &cellOf<OrderRow, &OrderData::ContingencyType>},
    {"PrimaryID", "string", true, &cellOf<OrderRow, &OrderData::PrimaryID>},
    {"OriginAmount", "int", true, &cellOf<OrderRow, &OrderData::OriginAmount>},
    {"FilledAmount", "int", true, &cellOf<OrderRow, &OrderData::FilledAmount>},
    {"WorkingIndicator", "bool", true, &cellOf<OrderRow, &OrderData::WorkingIndicator>},
    {"PegType", "string", true, &cellOf<OrderRow, &OrderData::PegType>},
    {"PegOffset", "double", true, &cellOf<OrderRow, &OrderData::PegOffset>},
    {"PegOffsetMin", "double", true, &cellOf<OrderRow, &OrderData::PegOffsetMin>},
    {"PegOffsetMax", "double", true, &cellOf<OrderRow, &OrderData::PegOffsetMax>},
    {"ExpireDate", "DATE", true, &cellOf<OrderRow, &OrderData::ExpireDate>},
    {"ValueDate", "string", true, &cellOf<OrderRow, &OrderData::ValueDate>},
    {"Parties", "string", true, &cellOf<OrderRow, &OrderData::Parties>},
    {"Side", "int", true, &cellOf<OrderRow, &OrderData::Side>},
    {"Stop", "double", false, &cellOf<OrderRow, &OrderData::Stop>},
    {"Limit", "double", false, &cellOf<OrderRow, &OrderData::Limit>},
    {"StopOrderID", "string", false, &cellOf<OrderRow, &OrderData::StopOrderID>},
    {"LimitOrderID", "string", false, &cellOf<OrderRow, &OrderData::LimitOrderID>},
    {"TypeStop", "ZTGRateType", false, &cellOf<OrderRow, &OrderData::TypeStop>},
    {"TypeLimit", "ZTGRateType", false, &cellOf<OrderRow, &OrderData::TypeLimit>},
    {"StopTrailStep", "int", false, &cellOf<OrderRow, &OrderData::StopTrailStep>},
    {"StopTrailRate", "double", false, &cellOf<OrderRow, &OrderData::StopTrailRate>},
};

// Trades: 31 table-row columns, 19 in the base-row list.
constexpr ColumnSpec kTradeColumns[] = {
    {"TradeID", "string", true, &cellOf<TradeRow, &TradeData::TradeID>},
    {"AccountID", "string", true, &cellOf<TradeRow, &TradeData::AccountID>},
    {"AccountName", "string", true, &cellOf<TradeRow, &TradeData::AccountName>},
    {"AccountKind", "string", true, &cellOf<TradeRow, &TradeData::AccountKind>},
    {"OfferID", "string", true, &cellOf<TradeRow, &TradeData::OfferID>},
    {"Amount", "int", true, &cellOf<TradeRow, &TradeData::Amount>},
    {"BuySell", "string", true, &cellOf<TradeRow, &TradeData::BuySell>},
    {"OpenRate", "double", true, &cellOf<TradeRow, &TradeData::OpenRate>},
    {"OpenTime", "DATE", true, &cellOf<TradeRow, &TradeData::OpenTime>},
    {"OpenQuoteID", "string", true, &cellOf<TradeRow, &TradeData::OpenQuoteID>},
    {"OpenOrderID", "string", true, &cellOf<TradeRow, &TradeData::OpenOrderID>},
    {"OpenOrderReqID", "string", true, &cellOf<TradeRow, &TradeData::OpenOrderReqID>},
    {"OpenOrderRequestTXT", "string", true, &cellOf<TradeRow, &TradeData::OpenOrderRequestTXT>},
    {"Commission", "double", true, &cellOf<TradeRow, &TradeData::Commission>},
    {"RolloverInterest", "double", true, &cellOf<TradeRow, &TradeData::RolloverInterest>},
    {"TradeIDOrigin", "string", true, &cellOf<TradeRow, &TradeData::TradeIDOrigin>},
    {"UsedMargin", "double", false, &cellOf<TradeRow, &TradeData::UsedMargin>},
    {"ValueDate", "string", true, &cellOf<TradeRow, &TradeData::ValueDate>},
    {"Parties", "string", true, &cellOf<TradeRow, &TradeData::Parties>},
    {"Dividends", "double", true, &cellOf<TradeRow, &TradeData::Dividends>},
    {"PL", "double", false, &cellOf<TradeRow, &TradeData::PL>},
    {"GrossPL", "double", false, &cellOf<TradeRow, &TradeData::GrossPL>},
    {"Close", "double", false, &cellOf<TradeRow, &TradeData::Close>},
    {"Stop", "double", false, &cellOf<TradeRow, &TradeData::Stop>},
    {"Limit", "double", false, &cellOf<TradeRow, &TradeData::Limit>},
    {"StopOrderID", "string", false, &cellOf<TradeRow, &TradeData::StopOrderID>},
    {"LimitOrderID", "string", false, &cellOf<TradeRow, &TradeData::LimitOrderID>},
    {"Instrument", "string", false, &cellOf<TradeRow, &TradeData::Instrument>},
    {"TrailRate", "double", false, &cellOf<TradeRow, &TradeData::TrailRate>},
    {"TrailStep", "double", false, &cellOf<TradeRow, &TradeData::TrailStep>},
    {"CloseCommission", "double", false, &cellOf<TradeRow, &TradeData::CloseCommission>},
};

// ClosedTrades: 31 table-row columns, 28 in the base-row list.
constexpr ColumnSpec kClosedTradeColumns[] = {
    {"TradeID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::TradeID>},
    {"AccountID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::AccountID>},
    {"AccountName", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::AccountName>},
    {"AccountKind", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::AccountKind>},
    {"OfferID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OfferID>},
    {"Amount", "int", true, &cellOf<ClosedTradeRow, &ClosedTradeData::Amount>},
    {"BuySell", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::BuySell>},
    {"GrossPL", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::GrossPL>},
    {"Commission", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::Commission>},
    {"RolloverInterest", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::RolloverInterest>},
    {"OpenRate", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenRate>},
    {"OpenQuoteID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenQuoteID>},
    {"OpenTime", "DATE", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenTime>},
    {"OpenOrderID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenOrderID>},
    {"OpenOrderReqID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenOrderReqID>},
    {"OpenOrderRequestTXT", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenOrderRequestTXT>},
    {"OpenOrderParties", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::OpenOrderParties>},
    {"CloseRate", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseRate>},
    {"CloseQuoteID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseQuoteID>},
    {"CloseTime", "DATE", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseTime>},
    {"CloseOrderID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseOrderID>},
    {"CloseOrderReqID", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseOrderReqID>},
    {"CloseOrderRequestTXT", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseOrderRequestTXT>},
    {"CloseOrderParties", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::CloseOrderParties>},
    {"TradeIDOrigin", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::TradeIDOrigin>},
    {"TradeIDRemain", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::TradeIDRemain>},
    {"ValueDate", "string", true, &cellOf<ClosedTradeRow, &ClosedTradeData::ValueDate>},
    {"Dividends", "double", true, &cellOf<ClosedTradeRow, &ClosedTradeData::Dividends>},
    {"PL", "double", false, &cellOf<ClosedTradeRow, &ClosedTradeData::PL>},
    {"Instrument", "string", false, &cellOf<ClosedTradeRow, &ClosedTradeData::Instrument>},
    {"NetPL", "double", false, &cellOf<ClosedTradeRow, &ClosedTradeData::NetPL>},
};

// Messages: 8 table-row columns, 8 in the base-row list.
constexpr ColumnSpec kMessageColumns[] = {
    {"MsgID", "string", true, &cellOf<MessageRow, &MessageData::MsgID>},
    {"Time", "DATE", true, &cellOf<MessageRow, &MessageData::Time>},
    {"From", "string", true, &cellOf<MessageRow, &MessageData::From>},
    {"Type", "string", true, &cellOf<MessageRow, &MessageData::Type>},
    {"Feature", "string", true, &cellOf<MessageRow, &MessageData::Feature>},
    {"Text", "string", true, &cellOf<MessageRow, &MessageData::Text>},
    {"Subject", "string", true, &cellOf<MessageRow, &MessageData::Subject>},
    {"HTMLFragmentFlag", "bool", true, &cellOf<MessageRow, &MessageData::HTMLFragmentFlag>},
};

// Summary: 23 table-row columns.
constexpr ColumnSpec kSummaryColumns[] = {
    {"OfferID", "string", false, &cellOf<SummariesRow, &SummaryData::OfferID>},
    {"DefaultSortOrder", "int", false, &cellOf<SummariesRow, &SummaryData::DefaultSortOrder>},
    {"Instrument", "string", false, &cellOf<SummariesRow, &SummaryData::Instrument>},
    {"SellNetPL", "double", false, &cellOf<SummariesRow, &SummaryData::SellNetPL>},
    {"SellNetPLPip", "double", false, &cellOf<SummariesRow, &SummaryData::SellNetPLPip>},
    {"SellAmount", "double", false, &cellOf<SummariesRow, &SummaryData::SellAmount>},
    {"SellAvgOpen", "double", false, &cellOf<SummariesRow, &SummaryData::SellAvgOpen>},
    {"BuyClose", "double", false, &cellOf<SummariesRow, &SummaryData::BuyClose>},
    {"SellClose", "double", false, &cellOf<SummariesRow, &SummaryData::SellClose>},
    {"BuyAvgOpen", "double", false, &cellOf<SummariesRow, &SummaryData::BuyAvgOpen>},
    {"BuyAmount", "double", false, &cellOf<SummariesRow, &SummaryData::BuyAmount>},
    {"BuyNetPL", "double", false, &cellOf<SummariesRow, &SummaryData::BuyNetPL>},
    {"BuyNetPLPip", "double", false, &cellOf<SummariesRow, &SummaryData::BuyNetPLPip>},
    {"Amount", "double", false, &cellOf<SummariesRow, &SummaryData::Amount>},
    {"GrossPL", "double", false, &cellOf<SummariesRow, &SummaryData::GrossPL>},
    {"NetPL", "double", false, &cellOf<SummariesRow, &SummaryData::NetPL>},
    {"RolloverInterestSum", "double", false, &cellOf<SummariesRow, &SummaryData::RolloverInterestSum>},
    {"UsedMargin", "double", false, &cellOf<SummariesRow, &SummaryData::UsedMargin>},
    {"UsedMarginBuy", "double", false, &cellOf<SummariesRow, &SummaryData::UsedMarginBuy>},
    {"UsedMarginSell", "double", false, &cellOf<SummariesRow, &SummaryData::UsedMarginSell>},
    {"Commission", "double", false, &cellOf<SummariesRow, &SummaryData::Commission>},
    {"CloseCommission", "double", false, &cellOf<SummariesRow, &SummaryData::CloseCommission>},
    {"Dividends", "double", false, &cellOf<SummariesRow, &SummaryData::Dividends>},
};
// Ties a column table to the two things that hold for all of its columns. Both list builders work
// from the same ListSpec, so the base-row and table-row lists of a type cannot differ in
// accessors, ids or types, only in which columns they contain.
struct ListSpec
{
    // A view of one of the constant arrays above, not a copy. The arrays have static storage, so
    // the view stays valid for the whole run, and its size comes from the array itself: a column
    // added to a table is picked up with no count to update.
    std::span<const ColumnSpec> columns;
    // One function for the whole row class. The column is told apart by the position stored beside
    // it in ColumnAccessors, which is why the position has to be the table-row one even in a
    // base-row list.
    ChangedAccessor changed;
    // Whether the column at position 0 is made the key column. With false, no column gets the
    // flag, so the key column of the finished list stays null; callers of getKeyColumn have to
    // expect that for Summary.
    bool keyed;
};

// Indexed directly by ZTGTableType, so the rows must stay in the order of the enum's values, from
// Offers to Summary. Two rows swapped here would still compile and would give one type the columns
// and accessors of another. A new table type needs a row at its enum value and wider range checks
// in the create functions below.
constexpr ListSpec kLists[] = {
    {kOfferColumns, &changedBitOf<OfferRow>, true},
    {kAccountColumns, &changedBitOf<AccountRow>, true},
    {kOrderColumns, &changedBitOf<OrderRow>, true},
    {kTradeColumns, &changedBitOf<TradeRow>, true},
    {kClosedTradeColumns, &changedBitOf<ClosedTradeRow>, true},
    {kMessageColumns, &changedBitOf<MessageRow>, true},
    {kSummaryColumns, &changedBitOf<SummariesRow>, false},
};

// Does the work for both create functions: walks the table once from front to back and adds a new
// Column for each row that belongs in the wanted list. Going in table order keeps the columns of
// the base-row list in the same relative order as in the table-row list. The spec is only read, so
// calls do not affect each other.
Ref<TableColumnCollection> buildList(const ListSpec &spec, bool baseRowList)
{
    // A new list on each call, and nothing is kept here. Two calls for the same type give two
    // separate lists with separate Column objects, so columns should be matched by id and not by
    // pointer.
    Ref<TableColumnCollection> list = makeRef<TableColumnCollection>();
    // Counts rows of the table, not columns added so far. The number goes on to the accessors
    // below, so a loop that counted only the added columns would give wrong changed bits in a
    // base-row list.
    for (std::size_t position = 0; position < spec.columns.size(); ++position) {
        const ColumnSpec &column = spec.columns[position];
        // The skipped column still uses up its position. In Accounts, UsedMargin and UsedMargin3
        // at 6 and 7 are left out of the base-row list, so MarginCallFlag is found there at index
        // 6 but keeps position 8 for its changed bit. In Trades, ValueDate is at index 16 of the
        // base-row list with position 17. In the other keyed tables the skipped columns, if there
        // are any, come last, so index and position agree.
        if (baseRowList && !column.inBaseList)
            continue;
        // Joins the column's own accessors with the list's shared changed accessor. The order of
        // the values must follow the members of ColumnAccessors, and the two integers are easy to
        // swap: the first is the validity flag, the last the changed position. The cast is written
        // out because braces reject a narrowing conversion from std::size_t; the largest position
        // is 45, in Orders, so nothing is lost.
        const ColumnAccessors accessors{column.validity, column.validityFlag, column.value, spec.changed,
                                        static_cast<int>(position)};
        // The key test uses the table position, so it works for a base-row list only because
        // column 0 of every keyed table has inBaseList set. If that column were left out, no later
        // one would take its place and the list would have no key column. A table's key column
        // must therefore stay first and stay in the base-row list.
        list->add(makeRef<Column>(columnTypeFromName(column.typeName), column.id, spec.keyed && position == 0,
                                  accessors));
    }
    // The local reference passes to the caller. The list is complete at this point and nothing
    // here adds to it afterwards, which is what lets threads share it without a lock.
    return list;
}

} // namespace

// Builds the list for rows without the extra table-row columns: 27 of the 34 for Offers, 17 of the
// 25 for Accounts, and all 8 for Messages, whose two lists have equal content.
Ref<TableColumnCollection> createBaseRowColumns(ZTGTableType type)
{
    // The test must come before kLists is indexed, since a value outside the enum would read past
    // the array. Summary is refused although it has a row there: none of its columns has
    // inBaseList set, so building it would give an empty list, where null tells the caller that
    // there is no base row at all. The test relies on Summary coming after Messages in the enum.
    if (type < Offers || type > Messages)
        return nullptr;
    // The enum value is the array index, with no offset taken off. True makes buildList drop the
    // columns whose inBaseList is false.
    return buildList(kLists[type], true);
}

// Builds the full list, in which a column's index and its changed position are the same number.
// That does not hold for the base-row list, so an index taken from one list must not be used in
// the other.
Ref<TableColumnCollection> createTableRowColumns(ZTGTableType type)
{
    // The upper bound is Summary, the last row of kLists, and not Messages as above. It has to
    // move along when a row is added at the end of kLists, or the new type would get null.
    if (type < Offers || type > Summary)
        return nullptr;
    // False keeps every row of the table, so inBaseList plays no part: Offers gives 34 columns,
    // Orders 46 and Summary 23.
    return buildList(kLists[type], false);
}

} // namespace ztg
