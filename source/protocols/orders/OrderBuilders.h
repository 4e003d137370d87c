#pragma once
// The builders that the order command tables name (OrderBuilder, OrderCommandTable.h),
// one group per kind of command. Each reads the factory's value map and builds with the
// factory's helpers (newCommandRequest, applyRequired, applyOptional, ...); contracts
// as OrderBuilder.
#include "protocols/orders/OrderCommandTable.h"

namespace ztg {

/// A command whose parameters are exactly the required ones of the rules registry under
/// the command's name (OrderRequestFactory::createRulesCommand).
Ref<CommandRequest> buildRulesCommand(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);

// Order creation: "CreateOrder", and "CreateOCO"/"CreateOTO" without child maps (dealers:
// always), by the map's "OrderType".
Ref<CommandRequest> buildOrderByType(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);

// Changes of existing orders and contingency groups.
Ref<CommandRequest> buildEditOrder(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);
Ref<CommandRequest> buildDeleteOrder(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);
/// Code 131 without child maps: join (type not 0) or removal (type 0).
Ref<CommandRequest> buildContingencyCommand(OrderRequestFactory &factory, const OrderCommand &command,
                                            int contingencyType);
/// Special: the two join commands with child maps (the command's name tells which).
Ref<CommandRequest> buildJoinGroupRequest(OrderRequestFactory &factory, const OrderCommand &command,
                                          int contingencyType);
/// Special: "CreateOTO", a primary order and the orders that wait for it.
Ref<CommandRequest> buildOtoRequest(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);

// Account, offer, mail and dealer commands.
Ref<CommandRequest> buildSubscriptionRequest(OrderRequestFactory &factory, const OrderCommand &command,
                                             int contingencyType);
Ref<CommandRequest> buildLastOrderUpdateRequest(OrderRequestFactory &factory, const OrderCommand &command,
                                                int contingencyType);
/// Special (trading logins): "UpdateMarginRequirements", code 138 without parameters.
Ref<CommandRequest> buildMarginRequirementsUpdate(OrderRequestFactory &factory, const OrderCommand &command,
                                                  int contingencyType);
Ref<CommandRequest> buildSendMailRequest(OrderRequestFactory &factory, const OrderCommand &command,
                                         int contingencyType);
Ref<CommandRequest> buildDealerAcceptOrder(OrderRequestFactory &factory, const OrderCommand &command,
                                           int contingencyType);
/// The dealer "Set" commands whose flags travel as "Y"/"N" (the command's name tells
/// which flags).
Ref<CommandRequest> buildFlagCommand(OrderRequestFactory &factory, const OrderCommand &command, int contingencyType);

} // namespace ztg
