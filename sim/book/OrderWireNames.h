/*
 * Gives names to the parameter texts, order type texts and command codes that the book compares
 * with what it receives. SimBook::answers and SimBook::handle choose by the codes, and
 * SimBook::tableAnswer finds the account parameter by its name.
 */
#pragma once
// The names under which the library's order builders send an order's parameters, and the
// command codes of the order commands.
namespace ztg::sim::wire {

// Names are compared as whole texts with their case, so a changed letter here makes a sent
// parameter count as absent.
inline constexpr const char *kAccount = "AcctID";
inline constexpr const char *kOffer = "OfferID";
inline constexpr const char *kBuySell = "BuySell";
inline constexpr const char *kAmount = "Quantity";
inline constexpr const char *kRate = "Rate";
inline constexpr const char *kStage = "Stage";
inline constexpr const char *kSide = "Side";
inline constexpr const char *kTradeId = "TradeID";
inline constexpr const char *kOrderId = "OrderID";
inline constexpr const char *kCustomId = "QTXT";
inline constexpr const char *kTimeInForce = "GTC";
inline constexpr const char *kRateStop = "RateS";
inline constexpr const char *kRateLimit = "RateL";
inline constexpr const char *kTrailStep = "TrailUpdatePips";
inline constexpr const char *kTrailStepStop = "TrailUpdatePipsS";
inline constexpr const char *kPegType = "PEG_TYPE";
inline constexpr const char *kPegOffset = "PRICE_OFFSET_PIPS";
// The spellings are not regular: the type takes a bare S or L, the offset an underscore and the
// letter.
inline constexpr const char *kPegTypeStop = "PEG_TYPES";
inline constexpr const char *kPegOffsetStop = "PRICE_OFFSET_PIPS_S";
inline constexpr const char *kPegTypeLimit = "PEG_TYPEL";
inline constexpr const char *kPegOffsetLimit = "PRICE_OFFSET_PIPS_L";
inline constexpr const char *kRateMin = "Rate2";
inline constexpr const char *kRateMax = "Rate3";
inline constexpr const char *kOrderType = "OrderType";
inline constexpr const char *kNetQuantity = "NET_QTY_FLG";
inline constexpr const char *kContingencyType = "CONTINGENCY_TYPE";
inline constexpr const char *kContingencyId = "CONTINGENCY_ID";
inline constexpr const char *kPrimaryQid = "PRIMARY_QID";

// "OrderType" texts.
inline constexpr const char *kOpenLimit = "OpenLimit";
inline constexpr const char *kRangeEntry = "RangeEntry";
inline constexpr const char *kRangeTrailingEntry = "RangeTrailingEntry";

// Peg types as sent: from the open rate, from the market.
inline constexpr const char *kPegFromOpen = "0";
inline constexpr const char *kPegFromMarket = "1";

// A leg of a batch that has no code of its own takes the batch's code in SimBook::handle.
inline constexpr int kDeleteOrder = 19;
inline constexpr int kEditOrder = 20;
inline constexpr int kCreateOrder = 34;
inline constexpr int kContingencyCommand = 131;

} // namespace ztg::sim::wire
