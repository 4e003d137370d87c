// The special builders of contingency groups: joining orders to a new or an existing
// group (code 131, one child request per order) and "CreateOTO" (code 34: a primary
// order and the orders, or OCO groups, that wait for it).
#include "common/MessageCatalogue.h"
#include "protocols/orders/OrderBuilderTexts.h"
#include "protocols/orders/OrderBuilders.h"
#include "protocols/orders/OrderRequestFactory.h"
#include "protocols/factories/RequestFactoryTexts.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/messages/TextLookup.h"

#include <optional>
#include <string>

namespace ztg {
namespace {

constexpr int kContingencyCode = 131;
constexpr int kCreateOrderCode = 34;

/// The group's id and whether the first child map is its primary (no request of its own).
struct JoinTarget
{
    std::optional<std::string> groupId;
    bool skipFirst = false;
};

/// The text of an id of the map, or null.
const char *textIn(ValueMap &map, int id)
{
    ValueMap::Value *value = map.getValue(id);
    return value ? value->toString() : nullptr;
}

/// Sets each id of the list from the map under its wire name; false, with text 1006
/// naming the first that is absent.
bool setEach(OrderRequestFactory &factory, CommandRequest &request, ValueMap &map,
             const RequestRulesRegistry::IdList *ids, bool required)
{
    if (!ids)
        return true;
    for (const int id : *ids) {
        if (const char *text = textIn(map, id)) {
            request.setParam(factory.wireName(id), text);
        } else if (required) {
            factory.setLastError(formatRequiredParameter(factory.rules().getParameterName(id)));
            return false;
        }
    }
    return true;
}

/// One request of code 131 per order: the group's values from the factory's map, the
/// order's own from its child map.
bool addJoinChildren(OrderRequestFactory &factory, CommandRequest &parent, const char *rulesKey, bool skipFirst)
{
    const RequestRulesRegistry &rules = factory.rules();
    ValueMap &map = *factory.valueMap();
    for (int i = skipFirst ? 1 : 0; i < map.getChildrenCount(); ++i) {
        ValueMap *childMap = map.getChildMap(i);
        if (!childMap) {
            factory.setLastError(texts::kCannotGetChildMap + std::to_string(i));
            return false;
        }
        Ref<CommandRequest> child = factory.newCommandRequest(kContingencyCode);
        if (!child || !setEach(factory, *child, map, rules.getRequired(rulesKey), true) ||
            !setEach(factory, *child, map, rules.getOptional(rulesKey), false) ||
            !setEach(factory, *child, *childMap, rules.getChildRequired(rulesKey), true))
            return false;
        parent.addChild(child.detach());
    }
    return true;
}

/// Where the orders go; none with the reason.
std::optional<JoinTarget> findJoinTarget(OrderRequestFactory &factory, bool joinNew, int type)
{
    if (!joinNew) {
        const char *groupId = factory.textOf(param::ContingencyID);
        if (!groupId) {
            factory.setLastError(formatRequiredParameter("ContingencyID"));
            return std::nullopt;
        }
        return JoinTarget{groupId, false};
    }
    if (type != OrderRequestFactory::kOtoContingency && type != 3)
        return JoinTarget{};
    ValueMap &map = *factory.valueMap();
    if (map.getChildrenCount() < 2) {
        factory.refuseFinally(texts::groupWithoutWaitingOrders(type));
        return std::nullopt;
    }
    ValueMap *primary = map.getChildMap(0);
    const char *primaryId = primary ? textIn(*primary, param::OrderID) : nullptr;
    if (!primaryId) {
        factory.setLastError(formatRequiredParameter("OrderID"));
        return std::nullopt;
    }
    return JoinTarget{primaryId, true};
}

/// Marks a waiting order of an OTO group.
void markWaiting(OrderRequestFactory &factory, CommandRequest &order, const std::string &primaryId)
{
    factory.applyContingencyType(order, OrderRequestFactory::kOtoContingency);
    order.setParam(factory.wireName(param::PrimaryQID), primaryId.c_str());
}

} // namespace

Ref<CommandRequest> buildJoinGroupRequest(OrderRequestFactory &factory, const OrderCommand &command, int)
{
    if (factory.valueMap()->getChildrenCount() == 0)
        return {};
    if (!factory.valueOf(param::ContingencyGroupType)) {
        factory.setLastError(formatRequiredParameter("ContingencyGroupType"));
        return {};
    }
    const std::optional<int> type = factory.readContingencyGroupType();
    if (!type)
        return {};
    const bool joinNew = equalsNoCase(command.name, "JoinToNewContingencyGroup");
    const std::optional<JoinTarget> target = findJoinTarget(factory, joinNew, *type);
    if (!target)
        return {};
    Ref<CommandRequest> request = factory.newCommandRequest(kContingencyCode);
    if (!request || !addJoinChildren(factory, *request, command.name, target->skipFirst))
        return {};
    if (target->groupId) {
        const std::string typeText = std::to_string(*type);
        for (int i = 0; i < request->getChildrenCount(); ++i) {
            const Ref<CommandRequest> child = getChildCommandRequest(*request, i);
            child->setParam(factory.wireName(param::ContingencyID), target->groupId->c_str());
            child->setParam(factory.wireName(param::ContingencyGroupType), typeText.c_str());
        }
    }
    return request;
}

Ref<CommandRequest> buildOtoRequest(OrderRequestFactory &factory, const OrderCommand &, int)
{
    Ref<CommandRequest> request = factory.newCommandRequest(kCreateOrderCode);
    if (!request ||
        !factory.addChildRequests(*request, *factory.valueMap(), kCreateOrderCode, 0, OrderRequestFactory::kAllChildren))
        return {};
    if (request->getChildrenCount() == 0)
        return request;
    const std::string primaryId = getChildCommandRequest(*request, 0)->getRequestID();
    for (int i = 1; i < request->getChildrenCount(); ++i) {
        const Ref<CommandRequest> waiting = getChildCommandRequest(*request, i);
        // An OCO leg: each of its orders waits too (a nested group by its first order).
        for (int leg = 0; leg < waiting->getChildrenCount(); ++leg) {
            Ref<CommandRequest> order = getChildCommandRequest(*waiting, leg);
            if (order && order->getChildrenCount() > 0)
                order = getChildCommandRequest(*order, 0);
            if (order)
                markWaiting(factory, *order, primaryId);
        }
        markWaiting(factory, *waiting, primaryId);
    }
    return request;
}

} // namespace ztg
