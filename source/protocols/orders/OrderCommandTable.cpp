/*
 * Maps command names to codes and builder functions in two constant tables, one for trading logins
 * and one for dealers, and finds a row by a linear scan. A caller takes a table as a span, finds
 * the row and calls the builders it holds. The same name can differ between the tables:
 * RefreshOrdersByAccount is 46 for traders and 27 for dealers. buildOrderByType, buildEditOrder
 * and buildDeleteOrder ignore the row and use their own code constants, so a changed code must be
 * changed in both places.
 */
#include "protocols/orders/OrderCommandTable.h"

#include "protocols/orders/OrderBuilders.h"
#include "protocols/messages/TextLookup.h"
#include "ZTGOrderCommands.h"

namespace ztg {
namespace {

// For commands that need no code of their own: the builder gets the row and takes the command's
// name as its rules key, so such a row works only if the registry has rules under that name.
constexpr OrderBuilder kRules = buildRulesCommand;
// Marks an empty builder slot, which has to be tested before the call. A row may have both slots
// empty, as UpdateRollover does: the name is still found, but there is nothing to build it with.
constexpr OrderBuilder kNone = nullptr;

// In the order the names are compared.
constexpr OrderCommand kTraderCommands[] = {
    {command::CreateOrder, 34, kNone, buildOrderByType},
    {command::EditOrder, 20, kNone, buildEditOrder},
    {command::DeleteOrder, 19, kNone, buildDeleteOrder},
    {command::CreateOCO, 34, kNone, buildOrderByType},
    {command::CreateOTO, 34, buildOtoRequest, buildOrderByType},
    {command::JoinToNewContingencyGroup, 131, buildJoinGroupRequest, buildContingencyCommand},
    {command::JoinToExistingContingencyGroup, 131, buildJoinGroupRequest, buildContingencyCommand},
    {command::RemoveFromContingencyGroup, 131, kNone, buildContingencyCommand},
    {command::SetSubscriptionStatus, 24, kNone, buildSubscriptionRequest},
    {command::RefreshOrdersByAccount, 46, kNone, kRules},
    {command::RefreshTradesByAccount, 44, kNone, kRules},
    {command::UpdateMarginRequirements, 138, buildMarginRequirementsUpdate, kNone},
    {command::UpdateRollover, 164, kNone, kNone},
    {command::UpdateCommissions, 159, kNone, kNone},
    {command::GetLastOrderUpdate, 117, kNone, buildLastOrderUpdateRequest},
    {command::AcceptOrder, 31, kNone, kRules},
    {command::ChangePassword, 39, kNone, kRules},
    {command::SendMail, 49, kNone, buildSendMailRequest},
};

// Dealers have no special builders and send every order singly.
constexpr OrderCommand kDealerCommands[] = {
    {command::RefreshOrdersByAccount, 27, kNone, kRules},
    {command::RefreshTradesByAccount, 28, kNone, kRules},
    {command::ShowAccountByLogin, 41, kNone, kRules},
    {command::ShowAccountByName, 47, kNone, kRules},
    {command::HideAccountByID, 33, kNone, kRules},
    {command::AcceptOrderByDealer, 35, kNone, buildDealerAcceptOrder},
    {command::RequoteOrder, 32, kNone, kRules},
    {command::ChangeOfferRate, 26, kNone, kRules},
    {command::CreateOrder, 34, kNone, buildOrderByType},
    {command::CreateOCO, 34, kNone, buildOrderByType},
    {command::CreateOTO, 34, kNone, buildOrderByType},
    {command::EditOrder, 20, kNone, buildEditOrder},
    {command::DeleteOrder, 19, kNone, buildDeleteOrder},
    {command::JoinToNewContingencyGroup, 131, kNone, buildContingencyCommand},
    {command::JoinToExistingContingencyGroup, 131, kNone, buildContingencyCommand},
    {command::RemoveFromContingencyGroup, 131, kNone, buildContingencyCommand},
    {command::SetSubscriptionStatus, 24, kNone, buildSubscriptionRequest},
    {command::UpdateMarginRequirements, 138, kNone, kNone},
    {command::UpdateRollover, 164, kNone, kNone},
    {command::UpdateCommissions, 159, kNone, kNone},
    {command::GetLastOrderUpdate, 117, kNone, buildLastOrderUpdateRequest},
    {command::AcceptOrder, 31, kNone, kRules},
    {command::ChangePassword, 39, kNone, kRules},
    {command::ResetMC, 40, kNone, kRules},
    {command::GetInterest, 55, kNone, kRules},
    {command::SetInterest, 56, kNone, kRules},
    {command::GetMarket, 53, kNone, kRules},
    {command::SetMarket, 54, kNone, buildFlagCommand},
    {command::GetOfferProperties, 57, kNone, kRules},
    {command::SetOfferProperties, 58, kNone, buildFlagCommand},
    {command::GetAccountProperties, 59, kNone, kRules},
    {command::SetAccountProperties, 60, kNone, buildFlagCommand},
    {command::GetUserProperties, 64, kNone, kRules},
    {command::GetTradingProperties, 65, kNone, kRules},
    {command::SetTradingProperties, 66, kNone, buildFlagCommand},
    {command::DeactivateOrder, 38, kNone, kRules},
    {command::SendMail, 49, kNone, buildSendMailRequest},
};

} // namespace

// The span views an array with static storage, so it and the row pointers taken from it stay valid
// for the whole run.
std::span<const OrderCommand> traderOrderCommands() { return kTraderCommands; }
std::span<const OrderCommand> dealerOrderCommands() { return kDealerCommands; }

const OrderCommand *findOrderCommand(std::span<const OrderCommand> table, const char *name)
{
    if (!name)
        return nullptr;
    // Iterates by reference because the address of the row is returned; a copy would leave the
    // caller with a dangling pointer. The first match ends the scan, so a second row with the same
    // name would never be reached.
    for (const OrderCommand &command : table) {
        if (equalsNoCase(command.name, name))
            return &command;
    }
    return nullptr;
}

} // namespace ztg
