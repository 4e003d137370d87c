#pragma once
// The names a host puts in the value map it passes to IZTGRequestFactory::createOrderRequest:
// a command name under ztg::param::Command and, for a new order (command::CreateOrder), an
// order-type code under ztg::param::OrderType. createDealerOrderRequest takes the dealer's
// commands as well.
namespace ztg {

namespace order_type {
inline constexpr const char OpenMarket[] = "OM";          // open at the market
inline constexpr const char Open[] = "O";                 // open at a given rate
inline constexpr const char OpenRange[] = "OR";           // open within a rate range
inline constexpr const char OpenLimit[] = "OL";           // open at a limit rate or better
inline constexpr const char CloseMarket[] = "CM";         // close a position at the market
inline constexpr const char CloseLimit[] = "CL";          // close at a limit rate or better
inline constexpr const char Close[] = "C";                // close at a given rate
inline constexpr const char CloseRange[] = "CR";          // close within a rate range
inline constexpr const char RangeTrailingEntry[] = "RTE"; // a range entry order that trails
inline constexpr const char RangeEntry[] = "RE";          // an entry order within a rate range
inline constexpr const char StopEntry[] = "SE";           // an entry order on the stop side
inline constexpr const char LimitEntry[] = "LE";          // an entry order on the limit side
inline constexpr const char Entry[] = "E";                // an entry order, side by the market
inline constexpr const char Stop[] = "S";                 // a stop on a position or order
inline constexpr const char Limit[] = "L";                // a limit on a position or order
} // namespace order_type

namespace command {
inline constexpr const char CreateOrder[] = "CreateOrder";                 // a new order (by order type)
inline constexpr const char EditOrder[] = "EditOrder";                     // change an order
inline constexpr const char DeleteOrder[] = "DeleteOrder";                 // delete an order
inline constexpr const char CreateOCO[] = "CreateOCO";                     // orders that cancel each other
inline constexpr const char CreateOTO[] = "CreateOTO";                     // an order that triggers others
inline constexpr const char JoinToNewContingencyGroup[] = "JoinToNewContingencyGroup";           // group orders anew
inline constexpr const char JoinToExistingContingencyGroup[] = "JoinToExistingContingencyGroup"; // join a group
inline constexpr const char RemoveFromContingencyGroup[] = "RemoveFromContingencyGroup";         // leave a group
inline constexpr const char SetSubscriptionStatus[] = "SetSubscriptionStatus";   // subscribe to an offer or not
inline constexpr const char RefreshOrdersByAccount[] = "RefreshOrdersByAccount"; // reload one account's orders
inline constexpr const char RefreshTradesByAccount[] = "RefreshTradesByAccount"; // reload one account's trades
inline constexpr const char UpdateMarginRequirements[] = "UpdateMarginRequirements"; // reload margin requirements
inline constexpr const char UpdateRollover[] = "UpdateRollover";           // reload the rollover
inline constexpr const char UpdateCommissions[] = "UpdateCommissions";     // reload the commissions
inline constexpr const char GetLastOrderUpdate[] = "GetLastOrderUpdate";   // the last change of an order
inline constexpr const char AcceptOrder[] = "AcceptOrder";                 // accept a requoted order
inline constexpr const char ChangePassword[] = "ChangePassword";           // change the login's password
inline constexpr const char SendMail[] = "SendMail";                       // send a message
// The dealer's commands.
inline constexpr const char ShowAccountByLogin[] = "ShowAccountByLogin";   // show the accounts of a login
inline constexpr const char ShowAccountByName[] = "ShowAccountByName";     // show an account by name
inline constexpr const char HideAccountByID[] = "HideAccountByID";         // hide an account
inline constexpr const char AcceptOrderByDealer[] = "AcceptOrderByDealer"; // fill an order at a rate
inline constexpr const char RequoteOrder[] = "RequoteOrder";               // requote an order
inline constexpr const char ChangeOfferRate[] = "ChangeOfferRate";         // set an offer's prices
inline constexpr const char ResetMC[] = "ResetMC";                         // reset an account's margin call
inline constexpr const char GetInterest[] = "GetInterest";                 // read the interest settings
inline constexpr const char SetInterest[] = "SetInterest";                 // set an offer's interest
inline constexpr const char GetMarket[] = "GetMarket";                     // read the market status
inline constexpr const char SetMarket[] = "SetMarket";                     // open or close the market
inline constexpr const char GetOfferProperties[] = "GetOfferProperties";   // read an offer's settings
inline constexpr const char SetOfferProperties[] = "SetOfferProperties";   // set an offer's settings
inline constexpr const char GetAccountProperties[] = "GetAccountProperties"; // read an account's settings
inline constexpr const char SetAccountProperties[] = "SetAccountProperties"; // set an account's settings
inline constexpr const char GetUserProperties[] = "GetUserProperties";     // read a user's settings
inline constexpr const char GetTradingProperties[] = "GetTradingProperties"; // read the trading settings
inline constexpr const char SetTradingProperties[] = "SetTradingProperties"; // set the trading settings
inline constexpr const char DeactivateOrder[] = "DeactivateOrder";         // deactivate an order
} // namespace command

} // namespace ztg
