// The builders that change existing orders: "EditOrder" (code 20), "DeleteOrder"
// (code 19) and the contingency command of code 131 without child maps.
#include "protocols/orders/OrderAttachments.h"
#include "protocols/orders/OrderBuilderTexts.h"
#include "protocols/orders/OrderBuilders.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/messages/TextLookup.h"

namespace ztg {
namespace {

constexpr int kEditOrderCode = 20;
constexpr int kDeleteOrderCode = 19;
constexpr int kContingencyCode = 131;

/// An edit's new price: a rate (or peg type and offset), else a rate range (or peg type
/// with both range offsets). The text of the last failed check stays.
bool applyEditedPrice(OrderRequestFactory &factory, CommandRequest &request)
{
    if (applyAttachedRate(factory, request, param::Rate, param::PegType, param::PegOffset, true))
        return true;
    return applyAttachedRate(factory, request, param::RateMin, param::PegType, param::PegOffsetMin, true) &&
           applyAttachedRate(factory, request, param::RateMax, param::PegType, param::PegOffsetMax, true);
}

} // namespace

Ref<CommandRequest> buildEditOrder(OrderRequestFactory &factory, const OrderCommand &, int)
{
    Ref<CommandRequest> request = factory.newCommandRequest(kEditOrderCode);
    if (!request || !factory.applyRequired(*request, "EditOrder"))
        return {};
    factory.applyOptional(*request, "EditOrder");
    return applyEditedPrice(factory, *request) ? request : Ref<CommandRequest>();
}

Ref<CommandRequest> buildDeleteOrder(OrderRequestFactory &factory, const OrderCommand &, int)
{
    Ref<CommandRequest> request = factory.newCommandRequest(kDeleteOrderCode);
    if (!request || !factory.applyRequired(*request, "DeleteOrder"))
        return {};
    applyCustomId(factory, *request);
    return request;
}

Ref<CommandRequest> buildContingencyCommand(OrderRequestFactory &factory, const OrderCommand &command, int)
{
    // A join names its orders in child maps; without them it would leave the orders of
    // its own values ungrouped instead of joining them, so it is refused.
    if (!equalsNoCase(command.name, "RemoveFromContingencyGroup")) {
        factory.setLastError(texts::joinWithoutOrders(command.name));
        return {};
    }
    Ref<CommandRequest> request = factory.newCommandRequest(kContingencyCode);
    if (!request || !factory.applyRequired(*request, "RemoveFromContingencyGroup"))
        return {};
    return request;
}

} // namespace ztg
