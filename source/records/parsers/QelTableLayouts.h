/*
 * Ties column numbers to typed store functions for six record types and turns each list into an
 * array indexed by column. The ColumnLayout constructor puts an entry's function pointer into the
 * slot of its column and leaves the other slots null, so storing a field takes one index and one
 * null test. The order of a list does not matter, but if a column were listed twice the later
 * entry would win. The column numbers belong to one table each: the same field can sit elsewhere
 * in another.
 */
#pragma once
// The column layouts of the six QEL tables: for each table code, the result-set column
// of every record field it feeds and its conversion. The first row of a result set is a
// header; the layouts apply from the second row on.
#include "records/parsers/ColumnLayout.h"
#include "records/parsers/FieldConversions.h"
#include "records/rows/AccountData.h"
#include "records/rows/ClosedTradeData.h"
#include "records/rows/MessageData.h"
#include "records/rows/OfferData.h"
#include "records/rows/OrderData.h"
#include "records/rows/TradeData.h"

namespace ztg::qeltables {

// Codes have to be compared whole: the trades code is also the tail of the closed trades code, so
// a plain search for TRADE would hit CLSDTRADE as well.
inline constexpr const char kOffersCode[] = "OFFER";
inline constexpr const char kAccountsCode[] = "ACCT";
inline constexpr const char kOrdersCode[] = "ORDER";
inline constexpr const char kTradesCode[] = "TRADE";
inline constexpr const char kClosedTradesCode[] = "CLSDTRADE";
inline constexpr const char kMessagesCode[] = "MAIL";

using O = OfferData;
// Columns 5 and 6 feed RawBid and RawAsk; Bid and Ask have no column and are worked out when
// OfferRowFactory adds the instrument's adjustments. High and Low do arrive under their final
// names, and the factory copies them to RawHigh and RawLow before adjusting them. High comes
// before Low here, at 15 and 16.
inline constexpr std::array kOfferFields = std::to_array<ColumnField<O>>({
    {0, asText<&O::OfferID>},
    {1, asText<&O::QuoteID>},
    {4, asDate<&O::Time>},
    {5, asNumber<&O::RawBid>},
    {6, asNumber<&O::RawAsk>},
    {7, asText<&O::BidID>},
    {8, asText<&O::AskID>},
    {11, asDate<&O::BidExpireDate>},
    {12, asDate<&O::AskExpireDate>},
    {13, asText<&O::BidTradable>},
    {14, asText<&O::AskTradable>},
    {15, asNumber<&O::High>},
    {16, asNumber<&O::Low>},
    {17, asInteger<&O::Volume>},
});

using A = AccountData;
// The list is sparse: 19 fields in a layout 56 wide, with nothing taken from columns 18 to 32.
// MarginCallFlag keeps its text as sent, while MaintenanceFlag is converted, so only a text that
// begins with Y makes it true.
inline constexpr std::array kAccountFields = std::to_array<ColumnField<A>>({
    {0, asText<&A::AccountID>},
    {4, asNumber<&A::Balance>},
    {6, asText<&A::MarginCallFlag>},
    {7, asText<&A::AccountName>},
    {12, asText<&A::ManagerAccountID>},
    {13, asText<&A::AccountKind>},
    {14, asDate<&A::LastMarginCallDate>},
    {16, asNumber<&A::M2MEquity>},
    {17, asNumber<&A::NonTradeEquity>},
    {33, asText<&A::ProfileChangeLetters>},
    {34, asText<&A::MaintenanceType>},
    {35, asNumber<&A::HedgeMarginPCT>},
    {37, asInteger<&A::AmountLimit>},
    {39, asInteger<&A::BaseUnitSize>},
    {40, asFlag<&A::MaintenanceFlag>},
    {45, asText<&A::LeverageProfileID>},
    {52, asText<&A::ATPID>},
    {53, asText<&A::AuxText>},
    {55, asText<&A::ARPID>},
});

using Or = OrderData;
// Two dates are treated differently: ExpireDate is converted from a digit timestamp, while
// ValueDate stays text. The amounts go through the 32-bit integer conversion, which clamps, so an
// Amount of 3000000000 is stored as 2147483647. The rates are read as decimal numbers.
inline constexpr std::array kOrderFields = std::to_array<ColumnField<Or>>({
    {0, asText<&Or::OrderID>},
    {2, asText<&Or::RequestID>},
    {3, asText<&Or::RequestTXT>},
    {4, asDate<&Or::StatusTime>},
    {6, asNumber<&Or::Lifetime>},
    {7, asNumber<&Or::Rate>},
    {9, asText<&Or::TradeID>},
    {10, asText<&Or::AccountID>},
    {11, asText<&Or::AccountName>},
    {12, asText<&Or::OfferID>},
    {13, asText<&Or::BuySell>},
    {14, asInteger<&Or::Amount>},
    {15, asText<&Or::Stage>},
    {16, asInteger<&Or::Side>},
    {17, asText<&Or::AuxText>},
    {25, asNumber<&Or::AtMarket>},
    {26, asText<&Or::AccountKind>},
    {27, asInteger<&Or::TrailStep>},
    {28, asNumber<&Or::TrailRate>},
    {29, asText<&Or::TimeInForce>},
    {32, asText<&Or::Type>},
    {33, asText<&Or::Status>},
    {38, asInteger<&Or::OriginAmount>},
    {39, asInteger<&Or::FilledAmount>},
    {41, asNumber<&Or::ExecutionRate>},
    {43, asFlag<&Or::WorkingIndicator>},
    {45, asText<&Or::ContingentOrderID>},
    {46, asNumber<&Or::PegOffset>},
    {47, asNumber<&Or::RateMin>},
    {49, asNumber<&Or::RateMax>},
    {51, asText<&Or::PegType>},
    {52, asFlag<&Or::NetQuantity>},
    {53, asInteger<&Or::ContingencyType>},
    {54, asText<&Or::PrimaryID>},
    {55, asDate<&Or::ExpireDate>},
    {56, asText<&Or::ValueDate>},
    {58, asText<&Or::Parties>},
    {62, asNumber<&Or::PegOffsetMin>},
    {63, asNumber<&Or::PegOffsetMax>},
});

using T = TradeData;
// Up to Commission at column 8 the numbers match those of the closed trades, but not after it:
// OpenTime is 9 here and 10 there. An entry copied between the two lists needs its column checked.
inline constexpr std::array kTradeFields = std::to_array<ColumnField<T>>({
    {0, asText<&T::TradeID>},
    {4, asText<&T::AccountID>},
    {5, asText<&T::AccountName>},
    {6, asText<&T::OfferID>},
    {7, asNumber<&T::RolloverInterest>},
    {8, asNumber<&T::Commission>},
    {9, asDate<&T::OpenTime>},
    {10, asNumber<&T::OpenRate>},
    {11, asText<&T::OpenQuoteID>},
    {12, asText<&T::BuySell>},
    {13, asInteger<&T::Amount>},
    {14, asText<&T::AuxText>},
    {21, asText<&T::AccountKind>},
    {22, asText<&T::OpenOrderID>},
    {23, asText<&T::OpenOrderReqID>},
    {24, asText<&T::OpenOrderRequestTXT>},
    {27, asText<&T::TradeIDOrigin>},
    {28, asText<&T::ValueDate>},
    {32, asText<&T::Parties>},
    {33, asNumber<&T::Dividends>},
});

using C = ClosedTradeData;
// Four fields that open trades lack, GrossPL, CloseTime, CloseRate and CloseQuoteID, sit among the
// shared ones and push them back step by step: OpenRate moves from 10 to 12 and Amount from 13 to
// 17.
inline constexpr std::array kClosedTradeFields = std::to_array<ColumnField<C>>({
    {0, asText<&C::TradeID>},
    {4, asText<&C::AccountID>},
    {5, asText<&C::AccountName>},
    {6, asText<&C::OfferID>},
    {7, asNumber<&C::RolloverInterest>},
    {8, asNumber<&C::Commission>},
    {9, asNumber<&C::GrossPL>},
    {10, asDate<&C::OpenTime>},
    {11, asDate<&C::CloseTime>},
    {12, asNumber<&C::OpenRate>},
    {13, asText<&C::OpenQuoteID>},
    {14, asNumber<&C::CloseRate>},
    {15, asText<&C::CloseQuoteID>},
    {16, asText<&C::BuySell>},
    {17, asInteger<&C::Amount>},
    {18, asText<&C::AuxText>},
    {24, asText<&C::AccountKind>},
    {25, asText<&C::OpenOrderID>},
    {26, asText<&C::OpenOrderReqID>},
    {27, asText<&C::OpenOrderRequestTXT>},
    {28, asText<&C::CloseOrderID>},
    {29, asText<&C::CloseOrderReqID>},
    {30, asText<&C::CloseOrderRequestTXT>},
    {32, asText<&C::TradeIDOrigin>},
    {33, asText<&C::ValueDate>},
    {35, asText<&C::TradeIDRemain>},
    {36, asText<&C::OpenOrderParties>},
    {37, asText<&C::CloseOrderParties>},
    {38, asNumber<&C::Dividends>},
});

using M = MessageData;
/// Column 7, the text, is decoded first by the parser that decodes messages.
inline constexpr int kMessageTextColumn = 7;
// The text column is given by its constant so that this list and a parser that treats the column
// specially cannot drift apart.
inline constexpr std::array kMessageFields = std::to_array<ColumnField<M>>({
    {0, asText<&M::MsgID>},
    {3, asDate<&M::Time>},
    {4, asText<&M::From>},
    {5, asText<&M::Type>},
    {6, asText<&M::Feature>},
    {kMessageTextColumn, asText<&M::Text>},
    {8, asText<&M::Subject>},
});

// The width comes from the list: the highest offer column is 17, so this layout has 18 slots and
// store ignores column 18 and beyond. Adding a higher column widens the array by itself. As the
// objects are built at compile time, a negative column in a list would stop the build.
inline constexpr ColumnLayout<O, layoutWidth(kOfferFields)> kOfferLayout{kOfferFields};
inline constexpr ColumnLayout<A, layoutWidth(kAccountFields)> kAccountLayout{kAccountFields};
// The highest order column, 63, gives 64 slots for 39 fields; the 25 left over stay null and their
// columns are skipped.
inline constexpr ColumnLayout<Or, layoutWidth(kOrderFields)> kOrderLayout{kOrderFields};
inline constexpr ColumnLayout<T, layoutWidth(kTradeFields)> kTradeLayout{kTradeFields};
inline constexpr ColumnLayout<C, layoutWidth(kClosedTradeFields)> kClosedTradeLayout{kClosedTradeFields};
inline constexpr ColumnLayout<M, layoutWidth(kMessageFields)> kMessageLayout{kMessageFields};

} // namespace ztg::qeltables
