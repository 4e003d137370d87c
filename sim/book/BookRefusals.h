/*
 * Pairs each reason for refusing an order command with a text template, and declares the function
 * that fills one in. Command code passes a code and its arguments to refusalText, so the wording
 * stays in one table. The arguments must come in the order the template numbers them.
 */
#pragma once
// The texts with which the simulated server refuses an order command. %1, %2 stand for
// the arguments, in order.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ztg::sim {

// A new value needs an entry in kRefusalTexts too; without one refusalText returns an empty text.
enum class Refusal
{
    UnknownAccount,
    UnknownOffer,
    InstrumentClosed,
    AmountMissing,
    AmountBelowMinimum,
    AmountOverLimit,
    AmountOverTrade,
    BuySellMissing,
    NotANumber,
    UnsafeText,
    UnknownOrder,
    UnknownTrade,
    RateMissing,
    RateWrongSide,
    MarketAwayFromRate,
    NoNetPosition,
    NetQuantityUnsupported,
    UnknownPrimary,
    UnknownGroup,
    OrderHasStop,
    OrderHasLimit,
    OrderIdMissing,
};

struct RefusalText
{
    Refusal refusal;
    // A view, so it must point to text that outlives the table, as the string literals below do.
    std::string_view text;
};

// Looked up by code, not by position, so the entries need not follow the order of the enum.
// Numbers name arguments, not places in the sentence: NotANumber takes the parameter's name first
// and its value second, though the text shows the value first.
inline constexpr std::array kRefusalTexts = std::to_array<RefusalText>({
    {Refusal::UnknownAccount, "Account '%1' is not found."},
    {Refusal::UnknownOffer, "Offer '%1' is not found."},
    {Refusal::InstrumentClosed, "The instrument %1 is closed for trading."},
    {Refusal::AmountMissing, "The order has no amount."},
    {Refusal::AmountBelowMinimum, "The amount %1 is below the minimum amount %2."},
    {Refusal::AmountOverLimit, "The amount %1 is over the account's limit of %2."},
    {Refusal::AmountOverTrade, "The amount %1 is more than the trade's amount %2."},
    {Refusal::BuySellMissing, "The order is neither a buy (B) nor a sell (S)."},
    {Refusal::NotANumber, "The value '%2' of %1 is not a number."},
    {Refusal::UnsafeText, "The value of %1 may not hold ';' or a line break."},
    {Refusal::UnknownOrder, "Order '%1' is not found."},
    {Refusal::UnknownTrade, "Trade '%1' is not found."},
    {Refusal::RateMissing, "The order needs a rate."},
    {Refusal::RateWrongSide, "The rate %1 is on the wrong side of the market."},
    {Refusal::MarketAwayFromRate, "The market price %1 is not within the order's rate."},
    {Refusal::NoNetPosition, "There is no %1 position in %2 to close."},
    {Refusal::NetQuantityUnsupported, "Net quantity stop and limit orders are not accepted."},
    {Refusal::UnknownPrimary, "The primary order of request '%1' is not found."},
    {Refusal::UnknownGroup, "Contingency group '%1' is not found."},
    {Refusal::OrderHasStop, "Trade '%1' already has a stop order."},
    {Refusal::OrderHasLimit, "Trade '%1' already has a limit order."},
    {Refusal::OrderIdMissing, "The command names no order."},
});

/// The refusal's text with its arguments in place.
std::string refusalText(Refusal refusal, std::initializer_list<std::string> arguments = {});

} // namespace ztg::sim
