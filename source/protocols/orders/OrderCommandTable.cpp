#include "protocols/orders/OrderCommandTable.h"

#include "protocols/orders/OrderBuilders.h"
#include "protocols/messages/TextLookup.h"

namespace ztg {
namespace {

constexpr OrderBuilder kRules = buildRulesCommand;
constexpr OrderBuilder kNone = nullptr;

// In the order the names are compared.
constexpr OrderCommand kTraderCommands[] = {
    {"CreateOrder", 34, kNone, buildOrderByType},
    {"EditOrder", 20, kNone, buildEditOrder},
    {"DeleteOrder", 19, kNone, buildDeleteOrder},
    {"CreateOCO", 34, kNone, buildOrderByType},
    {"CreateOTO", 34, buildOtoRequest, buildOrderByType},
    {"JoinToNewContingencyGroup", 131, buildJoinGroupRequest, buildContingencyCommand},
    {"JoinToExistingContingencyGroup", 131, buildJoinGroupRequest, buildContingencyCommand},
    {"RemoveFromContingencyGroup", 131, kNone, buildContingencyCommand},
    {"SetSubscriptionStatus", 24, kNone, buildSubscriptionRequest},
    {"RefreshOrdersByAccount", 46, kNone, kRules},
    {"RefreshTradesByAccount", 44, kNone, kRules},
    {"UpdateMarginRequirements", 138, buildMarginRequirementsUpdate, kNone},
    {"UpdateRollover", 164, kNone, kNone},
    {"UpdateCommissions", 159, kNone, kNone},
    {"GetLastOrderUpdate", 117, kNone, buildLastOrderUpdateRequest},
    {"AcceptOrder", 31, kNone, kRules},
    {"ChangePassword", 39, kNone, kRules},
    {"SendMail", 49, kNone, buildSendMailRequest},
};

// Dealers have no special builders and send every order singly.
constexpr OrderCommand kDealerCommands[] = {
    {"RefreshOrdersByAccount", 27, kNone, kRules},
    {"RefreshTradesByAccount", 28, kNone, kRules},
    {"ShowAccountByLogin", 41, kNone, kRules},
    {"ShowAccountByName", 47, kNone, kRules},
    {"HideAccountByID", 33, kNone, kRules},
    {"AcceptOrderByDealer", 35, kNone, buildDealerAcceptOrder},
    {"RequoteOrder", 32, kNone, kRules},
    {"ChangeOfferRate", 26, kNone, kRules},
    {"CreateOrder", 34, kNone, buildOrderByType},
    {"CreateOCO", 34, kNone, buildOrderByType},
    {"CreateOTO", 34, kNone, buildOrderByType},
    {"EditOrder", 20, kNone, buildEditOrder},
    {"DeleteOrder", 19, kNone, buildDeleteOrder},
    {"JoinToNewContingencyGroup", 131, kNone, buildContingencyCommand},
    {"JoinToExistingContingencyGroup", 131, kNone, buildContingencyCommand},
    {"RemoveFromContingencyGroup", 131, kNone, buildContingencyCommand},
    {"SetSubscriptionStatus", 24, kNone, buildSubscriptionRequest},
    {"UpdateMarginRequirements", 138, kNone, kNone},
    {"UpdateRollover", 164, kNone, kNone},
    {"UpdateCommissions", 159, kNone, kNone},
    {"GetLastOrderUpdate", 117, kNone, buildLastOrderUpdateRequest},
    {"AcceptOrder", 31, kNone, kRules},
    {"ChangePassword", 39, kNone, kRules},
    {"ResetMC", 40, kNone, kRules},
    {"GetInterest", 55, kNone, kRules},
    {"SetInterest", 56, kNone, kRules},
    {"GetMarket", 53, kNone, kRules},
    {"SetMarket", 54, kNone, buildFlagCommand},
    {"GetOfferProperties", 57, kNone, kRules},
    {"SetOfferProperties", 58, kNone, buildFlagCommand},
    {"GetAccountProperties", 59, kNone, kRules},
    {"SetAccountProperties", 60, kNone, buildFlagCommand},
    {"GetUserProperties", 64, kNone, kRules},
    {"GetTradingProperties", 65, kNone, kRules},
    {"SetTradingProperties", 66, kNone, buildFlagCommand},
    {"DeactivateOrder", 38, kNone, kRules},
    {"SendMail", 49, kNone, buildSendMailRequest},
};

} // namespace

std::span<const OrderCommand> traderOrderCommands() { return kTraderCommands; }
std::span<const OrderCommand> dealerOrderCommands() { return kDealerCommands; }

const OrderCommand *findOrderCommand(std::span<const OrderCommand> table, const char *name)
{
    if (!name)
        return nullptr;
    for (const OrderCommand &command : table) {
        if (equalsNoCase(command.name, name))
            return &command;
    }
    return nullptr;
}

} // namespace ztg
