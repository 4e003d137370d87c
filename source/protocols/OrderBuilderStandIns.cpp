// Stand-ins for the builders of order creation, edits, deletes, contingency groups and
// the account, offer, mail and dealer commands, until their own code is in the tree:
// each builds nothing, so the factory refuses the command with its generic text. Each
// builder's own file replaces its line here.
#include "protocols/OrderBuilders.h"

namespace ztg {

Ref<CommandRequest> buildSubscriptionRequest(OrderRequestFactory &, const OrderCommand &, int) { return {}; }
Ref<CommandRequest> buildLastOrderUpdateRequest(OrderRequestFactory &, const OrderCommand &, int) { return {}; }
Ref<CommandRequest> buildMarginRequirementsUpdate(OrderRequestFactory &, const OrderCommand &, int) { return {}; }
Ref<CommandRequest> buildSendMailRequest(OrderRequestFactory &, const OrderCommand &, int) { return {}; }
Ref<CommandRequest> buildDealerAcceptOrder(OrderRequestFactory &, const OrderCommand &, int) { return {}; }
Ref<CommandRequest> buildFlagCommand(OrderRequestFactory &, const OrderCommand &, int) { return {}; }

} // namespace ztg
