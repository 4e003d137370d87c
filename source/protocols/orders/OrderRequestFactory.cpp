/*
 * Turns a host's value map into a request: it finds the command's table row, checks the login's
 * user kind, then runs a special builder, a plain builder or a batch over the child maps.
 * createRequest resets the state and calls the virtual buildRequest, which takes the trade desk
 * and picks the path. A batch runs a child factory for each child map, and that factory goes
 * through createRequest again one level deeper. Builders read through valueOf, where a resolved
 * value wins over the host's. A step that fails leaves its text in the last error for
 * createRequest's caller.
 */
#include "protocols/orders/OrderRequestFactory.h"

#include "ZTGTypes.h"
#include "common/MessageCatalogue.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/orders/OrderBuilders.h"
#include "protocols/factories/RequestFactoryTexts.h"
#include "protocols/requests/RequestIds.h"
#include "protocols/requests/RequestParameterId.h"
#include "protocols/messages/TextLookup.h"

#include <algorithm>

namespace ztg {
namespace {

constexpr int kHostRequestIdParameter = -2;
constexpr int kContingencyTypeWireId = 70;

struct UserKindName
{
    unsigned kind;
    std::string (*name)();
};

constexpr UserKindName kUserKindNames[] = {
    {UserUndefined, formatUserUndefined}, {UserTrader, formatUserTrader}, {UserCustomer, formatUserCustomer},
    {UserDealer, formatUserDealer},       {UserAdmin, formatUserAdmin},
};

/// Text 1016 quoting the kind's name (its number for a kind outside ZTGUserKind).
std::string commandNotAllowedFor(unsigned kind)
{
    for (const UserKindName &entry : kUserKindNames) {
        if (entry.kind == kind)
            return formatCommandNotAllowedForUser(entry.name().c_str());
    }
    return texts::userKindNotAllowed(kind);
}

/// Kinds a dealer factory refuses; every other kind goes on.
constexpr unsigned kKindsRefusedByDealerFactory[] = {UserUndefined, UserTrader, UserCustomer, UserAdmin};

/// The contingency types the host names: ContingencyGroupType of the join commands.
constexpr const char *kJoinCommands[] = {"JoinToNewContingencyGroup", "JoinToExistingContingencyGroup"};

Ref<CommandRequest> copyWithRequestId(CommandRequest &request, const std::string &requestId)
{
    Ref<CommandRequest> copy = makeRef<CommandRequest>(requestId.c_str(), request.getCommandCode());
    for (const CommandRequest::Parameter &parameter : request.getParams())
        copy->setParam(parameter.name.c_str(), parameter.value.c_str());
    // The copy shares the child objects instead of cloning them. getChildRequest returns a
    // reference of its own and addChild takes it over, so nothing is released here.
    for (int i = 0; i < request.getChildrenCount(); ++i) {
        if (IZTGRequest *child = request.getChildRequest(i))
            copy->addChild(child);
    }
    return copy;
}

/// Drops the factory's reference on the trade desk when createRequest ends.
class TradeDeskScope
{
public:
    // Refers to the member itself, not to its current value: the scope opens before the desk is
    // taken, and what takeTradeDesk stores later is what gets released.
    explicit TradeDeskScope(Ref<TradeDesk> &held) : m_held(held) {}
    ~TradeDeskScope() { m_held.reset(); }
    TradeDeskScope(const TradeDeskScope &) = delete;
    TradeDeskScope &operator=(const TradeDeskScope &) = delete;

private:
    Ref<TradeDesk> &m_held;
};

} // namespace

OrderRequestFactory::OrderRequestFactory(IZTGValueMap *map, transport::IUserSession *tradeSession,
                                         RequestFactorySession *session, const RequestFactoryBase *requestFactory,
                                         int depth)
    : m_valueMap(Ref<ValueMap>::share(ValueMap::fromInterface(map))),
      m_tradeSession(tradeSession),
      m_session(session),
      m_requestFactory(requestFactory),
      m_rules(RequestRulesRegistry::getInstance()),
      m_depth(depth)
{
}

OrderRequestFactory::~OrderRequestFactory() = default;

Ref<CommandRequest> OrderRequestFactory::createRequest()
{
    m_lastError.clear();
    m_refusedFinally = false;
    // A value resolved in an earlier call must not stand in for this one's. Clearing also ends the
    // life of pointers that valueOf gave out from this store.
    m_resolved.clear();
    if (!m_valueMap) {
        setLastError(texts::kForeignValueMap);
        return {};
    }
    // Opened before buildRequest, so that a refusal after the desk was taken gives the reference
    // back too.
    const TradeDeskScope tradeDeskScope(m_tradeDesk);
    Ref<CommandRequest> request = buildRequest();
    // A builder may return null without a text; this supplies one and leaves a more exact reason
    // alone.
    if (!request && m_lastError.empty())
        setLastError(texts::commandNotCreated(commandName()));
    return request;
}

Ref<CommandRequest> OrderRequestFactory::buildRequest()
{
    const OrderCommand *command = findCommand(traderOrderCommands(), commandName());
    if (!command || !takeTradeDesk())
        return {};
    const unsigned kind = m_tradeDesk->getUserKind();
    if (kind != UserTrader) {
        setLastError(commandNotAllowedFor(kind));
        return {};
    }
    // A special builder gets the first try, before the child maps are counted and with no
    // contingency type. Its null leads on to the common path unless it came with refuseFinally.
    if (command->special) {
        if (Ref<CommandRequest> request = command->special(*this, *command, kNoContingency))
            return request;
        if (m_refusedFinally)
            return {};
    }
    const std::optional<int> contingencyType = getContingencyType(command->name);
    if (!contingencyType)
        return {};
    // Example: a map without child maps runs the row's own builder, 49 child maps make one batch,
    // and 50 or more go into a nested request, so exactly 50 gives a nested request with a single
    // chunk.
    const int count = m_valueMap->getChildrenCount();
    if (count == 0)
        return runBuilder(*command, *contingencyType);
    if (count < kChunkSize)
        return createBatchRequest(command->code, *contingencyType, 0, count);
    return buildBatches(*command, *contingencyType, count);
}

Ref<CommandRequest> DealerOrderRequestFactory::buildRequest()
{
    if (!takeTradeDesk())
        return {};
    const unsigned kind = tradeDesk()->getUserKind();
    if (std::find(std::begin(kKindsRefusedByDealerFactory), std::end(kKindsRefusedByDealerFactory), kind) !=
        std::end(kKindsRefusedByDealerFactory)) {
        setLastError(commandNotAllowedFor(kind));
        return {};
    }
    const OrderCommand *command = findCommand(dealerOrderCommands(), commandName());
    if (!command)
        return {};
    const std::optional<int> contingencyType = getContingencyType(command->name);
    if (!contingencyType)
        return {};
    return runBuilder(*command, *contingencyType);
}

Ref<CommandRequest> OrderRequestFactory::buildBatches(const OrderCommand &command, int contingencyType, int count)
{
    // A contingency group cut into chunks would be sent as groups that no longer cancel
    // each other: refuse it instead.
    if (contingencyType != kNoContingency && count > kChunkSize) {
        setLastError(texts::contingencyGroupTooLarge(count, kChunkSize));
        return {};
    }
    Ref<CommandRequest> nested = makeRef<NestedBatchRequest>();
    // With 120 child maps the chunks are 0 to 49, 50 to 99 and 100 to 119; the end passed on is
    // one past the last index. A contingency group reaches this loop only with exactly 50 child
    // maps, as one chunk.
    for (int first = 0; first < count; first += kChunkSize) {
        // A chunk that fails fails the whole: no order is silently dropped.
        Ref<CommandRequest> chunk =
            createBatchRequest(command.code, contingencyType, first, std::min(first + kChunkSize, count));
        if (!chunk)
            return {};
        nested->addChild(chunk.detach());
    }
    return nested;
}

const char *OrderRequestFactory::commandName() const { return textOf(param::Command); }

const OrderCommand *OrderRequestFactory::findCommand(std::span<const OrderCommand> table, const char *name)
{
    if (!name || !*name) {
        setLastError(formatRequiredParameter("Command"));
        return nullptr;
    }
    const OrderCommand *command = findOrderCommand(table, name);
    if (!command)
        setLastError(formatCommandNotExist(name));
    return command;
}

bool OrderRequestFactory::takeTradeDesk()
{
    // adopt takes over the reference that getTradeDesk returns without adding another. A factory
    // without a session gets an empty desk and the same refusal.
    m_tradeDesk = Ref<TradeDesk>::adopt(m_session ? m_session->getTradeDesk() : nullptr);
    if (!m_tradeDesk)
        setLastError(texts::kNoTradeDesk);
    return static_cast<bool>(m_tradeDesk);
}

std::optional<int> OrderRequestFactory::readContingencyGroupType()
{
    ValueMap::Value *value = valueOf(param::ContingencyGroupType);
    if (!value)
        return kNoContingency;
    // The stored type counts, not just the number: a String holding 1 is refused like an Integer
    // of 5 or -1. Integers from 0 to 4 pass.
    if (value->type() != ValueMap::Integer || value->intValue() < kNoContingency ||
        value->intValue() > kMaxContingencyType) {
        setLastError(texts::kContingencyTypeRange);
        return std::nullopt;
    }
    return value->intValue();
}

std::optional<int> OrderRequestFactory::getContingencyType(const char *name)
{
    // Only the join commands read the host's value. A ContingencyGroupType given along with
    // CreateOTO or CreateOCO does not change the type returned here.
    for (const char *join : kJoinCommands) {
        if (equalsNoCase(name, join))
            return readContingencyGroupType();
    }
    if (equalsNoCase(name, "CreateOTO"))
        return kOtoContingency;
    if (equalsNoCase(name, "CreateOCO"))
        return kOcoContingency;
    return kNoContingency;
}

Ref<CommandRequest> OrderRequestFactory::runBuilder(const OrderCommand &command, int contingencyType)
{
    if (!command.build) {
        setLastError(texts::commandWithoutBuilder(command.name));
        return {};
    }
    return command.build(*this, command, contingencyType);
}

ValueMap::Value *OrderRequestFactory::valueOf(int id) const
{
    const auto resolved = m_resolved.find(id);
    if (resolved != m_resolved.end())
        return &resolved->second;
    return m_valueMap ? m_valueMap->getValue(id) : nullptr;
}

void OrderRequestFactory::resolveValue(int id, const char *text)
{
    // A null text is stored as an empty string, which counts as present and so hides a value the
    // host's map holds under the same id.
    m_resolved.insert_or_assign(id, ValueMap::Value::ofString(text ? text : ""));
}

const char *OrderRequestFactory::textOf(int id) const
{
    ValueMap::Value *value = valueOf(id);
    return value ? value->toString() : nullptr;
}

const char *OrderRequestFactory::wireName(int id) const
{
    return m_requestFactory ? m_requestFactory->getParameterKeyName(id) : nullptr;
}

const char *OrderRequestFactory::wireParameter(int wireId) const
{
    return m_requestFactory ? m_requestFactory->getParameterName(wireId) : nullptr;
}

Ref<CommandRequest> OrderRequestFactory::newCommandRequest(int code)
{
    // takeRequestId is handed m_lastError for its reason, so the failing branch sets no text. A
    // batch takes its own id before its children take theirs, and nothing here gives an id back
    // when a later step fails.
    const std::optional<std::string> id = takeRequestId(m_tradeSession, m_lastError);
    if (!id)
        return {};
    return makeRef<CommandRequest>(id->c_str(), static_cast<uint32_t>(code));
}

bool OrderRequestFactory::setFromMap(CommandRequest &request, int id) const
{
    ValueMap::Value *value = valueOf(id);
    if (!value)
        return false;
    request.setParam(wireName(id), value->toString());
    return true;
}

bool OrderRequestFactory::applyRequired(CommandRequest &request, const char *rulesKey)
{
    const RequestRulesRegistry::IdList *required = m_rules->getRequired(rulesKey);
    if (!required)
        return true;
    for (const int id : *required) {
        if (setFromMap(request, id))
            continue;
        // The alternative is sent under its own wire name, not under the missing id's. When both
        // are absent, the error names the id the required list holds.
        int alternative = 0;
        if (m_rules->getAlternative(rulesKey, id, &alternative) && setFromMap(request, alternative))
            continue;
        setLastError(formatRequiredParameter(m_rules->getParameterName(id)));
        return false;
    }
    return true;
}

void OrderRequestFactory::applyOptional(CommandRequest &request, const char *rulesKey)
{
    if (const RequestRulesRegistry::IdList *optional = m_rules->getOptional(rulesKey)) {
        for (const int id : *optional)
            setFromMap(request, id);
    }
}

Ref<CommandRequest> OrderRequestFactory::createRulesCommand(int code, const char *rulesKey)
{
    Ref<CommandRequest> request = newCommandRequest(code);
    if (!request || !applyRequired(*request, rulesKey))
        return {};
    return request;
}

Ref<CommandRequest> OrderRequestFactory::createBatchRequest(int code, int contingencyType, int first, int end)
{
    Ref<CommandRequest> request = newCommandRequest(code);
    if (!request || !addChildRequests(*request, *m_valueMap, code, first, end))
        return {};
    // Marking has to wait until the children exist. Type 0 is written as well, so a child of a
    // plain batch without a contingency type gets the text 0.
    for (int i = 0; i < request->getChildrenCount(); ++i) {
        if (Ref<CommandRequest> child = getChildCommandRequest(*request, i))
            applyContingencyType(*child, contingencyType);
    }
    return request;
}

bool OrderRequestFactory::addChildRequests(CommandRequest &parent, ValueMap &map, int code, int first, int end)
{
    if (end == kAllChildren)
        end = map.getChildrenCount();
    // i counts in the whole map, not in the chunk: a failure at the eighth child map of the second
    // chunk is reported as index 57.
    for (int i = first; i < end; ++i) {
        ValueMap *childMap = map.getChildMap(i);
        if (!childMap) {
            setLastError(texts::kCannotGetChildMap + std::to_string(i));
            return false;
        }
        ValueMap::Value *childName = childMap->getValue(param::Command);
        if (!childName) {
            setLastError(formatRequiredParameter("Command"));
            return false;
        }
        const OrderCommand *childCommand = findCommand(traderOrderCommands(), childName->toString());
        if (!childCommand)
            return false;
        // Codes are compared, not names, so children may use different commands that share the
        // parent's code. A mismatch is found before the child's factory takes a request id.
        if (childCommand->code != code) {
            setLastError(texts::childCommandDiffers(i, childCommand->name));
            return false;
        }
        // A map may hold itself among its children: the depth bounds the recursion.
        if (m_depth >= kMaxNestingDepth) {
            setLastError(texts::childMapsTooDeep(kMaxNestingDepth));
            return false;
        }
        // Each child has its own resolved values, error text and desk reference, so an OfferID
        // found for one order cannot reach the next. With the host's map at depth 0, the deepest
        // factory has depth 4 and can still build an order without child maps.
        OrderRequestFactory childFactory(childMap, m_tradeSession, m_session, m_requestFactory, m_depth + 1);
        Ref<CommandRequest> child = childFactory.createRequest();
        if (!child) {
            setLastError(texts::kCannotCreateChild + std::to_string(i) + ": " + childFactory.getLastError());
            return false;
        }
        parent.addChild(child.detach());
    }
    return true;
}

void OrderRequestFactory::applyContingencyType(CommandRequest &request, int type)
{
    const char *name = wireParameter(kContingencyTypeWireId);
    if (!name)
        return;
    const std::vector<CommandRequest::Parameter> &parameters = request.getParams();
    const auto existing = std::find_if(parameters.begin(), parameters.end(),
                                       [name](const CommandRequest::Parameter &p) { return equalsNoCase(p.name, name); });
    // Examples: type 1 on a request without the parameter writes 1; type 2 on one already marked 1
    // writes 4; type 1 on one marked 2 changes nothing, so an OTO group inside an OCO group keeps
    // its own type.
    if (existing == parameters.end()) {
        request.setParam(name, std::to_string(type).c_str());
        return;
    }
    if (type == kOtoContingency && equalsNoCase(existing->value, "1"))
        request.setParam(name, std::to_string(kOcoInsideOtoContingency).c_str());
}

bool OrderRequestFactory::applyHostRequestId(Ref<CommandRequest> &request)
{
    const char *hostId = textOf(kHostRequestIdParameter);
    if (!hostId || !request)
        return true;
    const std::string id = hostId;
    if (id.empty()) {
        setLastError(texts::kHostRequestIdEmpty);
        return false;
    }
    // The sender sends the children of a request with this id in its place.
    if (id == NestedBatchRequest::kRequestID) {
        setLastError(texts::hostRequestIdReserved(id.c_str()));
        return false;
    }
    // Answers are matched to requests by id alone: a second request under a pending id
    // would take the first one's answer.
    if (m_session && m_session->isRequestPending(id.c_str())) {
        setLastError(texts::hostRequestIdPending(id.c_str()));
        return false;
    }
    request = copyWithRequestId(*request, id);
    return true;
}

Ref<CommandRequest> getChildCommandRequest(CommandRequest &request, int index)
{
    // adopt holds the reference that getChildRequest returned and drops it when this function
    // ends. share adds the caller's reference before that, so the child stays alive in between.
    const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request.getChildRequest(index));
    return Ref<CommandRequest>::share(asCommand(child.get()));
}

// A builder for rows that need only the required parameters of their rules, with the command's
// name as the rules key. It adds no optional ones and ignores the contingency type.
Ref<CommandRequest> buildRulesCommand(OrderRequestFactory &factory, const OrderCommand &command, int)
{
    return factory.createRulesCommand(command.code, command.name);
}

} // namespace ztg
