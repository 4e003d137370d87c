#pragma once
// OrderRequestFactory: turns one host value map ("Command", its parameters and, for
// batches and contingency groups, child maps of one order each) into one request: a
// CommandRequest with the QEL command code and wire-named text parameters, with child
// requests for a batch, or a NestedBatchRequest of batches of at most 50 children.
// DealerOrderRequestFactory does the same for dealer logins, with its own commands and
// without batches.
//
// The commands and their builders come from the command tables (OrderCommandTable.h);
// the builders use the public helpers below. A refused map gives null and a text in
// getLastError: every null result has one.
//
// Ownership: a factory serves one createRequest call on the caller's stack. It holds one
// reference on the value map for its lifetime and, during createRequest, one on the
// login's trade desk. The connection, the session and the request factory are not owned
// and must outlive it. Requests returned carry one reference for the caller.
// Threads: one thread per factory. It reads the host's map (which the host must not
// change meanwhile), the rules registry (read-only) and, through the trade desk, tables
// that guard themselves.
#include "IZTGValueMap.h"
#include "common/ErrorText.h"
#include "common/Ref.h"
#include "common/ValueMap.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/orders/OrderCommandTable.h"
#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/factories/RequestRulesRegistry.h"
#include "protocols/desk/TradeDesk.h"
#include "transport/IUserSession.h"

#include <optional>
#include <span>
#include <string>
#include <unordered_map>

namespace ztg {

class OrderRequestFactory
{
public:
    /// Child maps per batch of a nested batch.
    static constexpr int kChunkSize = 50;
    /// How deep child maps may nest below the host's map (a batch of OTO groups whose
    /// legs are OCO groups needs three levels).
    static constexpr int kMaxNestingDepth = 4;
    /// As end of addChildRequests: up to the last child map.
    static constexpr int kAllChildren = -1;
    /// Contingency types, for applyContingencyType and the builders.
    static constexpr int kNoContingency = 0;
    static constexpr int kOcoContingency = 1;
    static constexpr int kOtoContingency = 2;
    static constexpr int kOcoInsideOtoContingency = 4;
    static constexpr int kMaxContingencyType = 4;

    /// map must be a library ValueMap (others are refused by createRequest); depth is the
    /// map's nesting depth below the host's own map (0 for the host's map). session may
    /// be null (no trade desk: every command is refused).
    OrderRequestFactory(IZTGValueMap *map, transport::IUserSession *tradeSession, RequestFactorySession *session,
                        const RequestFactoryBase *requestFactory, int depth = 0);
    virtual ~OrderRequestFactory();
    OrderRequestFactory(const OrderRequestFactory &) = delete;
    OrderRequestFactory &operator=(const OrderRequestFactory &) = delete;

    /// The request, or null with getLastError set.
    Ref<CommandRequest> createRequest();
    const ErrorText &getLastError() const { return m_lastError; }

    // ---- For the builders (valid inside createRequest) ----

    /// The factory's map (never null inside createRequest).
    ValueMap *valueMap() const { return m_valueMap.get(); }
    /// The login's trade desk, held during createRequest.
    TradeDesk *tradeDesk() const { return m_tradeDesk.get(); }
    RequestFactorySession *session() const { return m_session; }
    transport::IUserSession *tradeSession() const { return m_tradeSession; }
    const RequestRulesRegistry &rules() const { return *m_rules; }
    /// Replaces the last error: the one way a builder reports its refusal.
    void setLastError(ErrorText text) { m_lastError = std::move(text); }
    /// A special builder's refusal that the common path must not try to mend.
    void refuseFinally(ErrorText text)
    {
        setLastError(std::move(text));
        m_refusedFinally = true;
    }

    /// The value under a request-parameter id: the one a builder resolved for it, else
    /// the factory's map's; null when absent.
    ValueMap::Value *valueOf(int id) const;
    /// A value that a builder found for the host (an OfferID from the Symbol): it stands
    /// for the id from now on in this factory, without being written into the host's map.
    void resolveValue(int id, const char *text);
    /// The wire text of that value (ValueMap::Value::toString), or null when absent.
    const char *textOf(int id) const;
    /// The wire name of a request-parameter id, or null.
    const char *wireName(int id) const;
    /// The wire name of a wire parameter id, or null.
    const char *wireParameter(int wireId) const;

    /// A request of the code with a new id from the trading connection and no parameters;
    /// null with the reason (the transport's text, "Failed to get request ID", or no
    /// connection).
    Ref<CommandRequest> newCommandRequest(int code);
    /// Sets each required id of the rules key (or its alternative) under its wire name;
    /// false at the first missing one, with text 1006 naming it (what was set stays).
    bool applyRequired(CommandRequest &request, const char *rulesKey);
    /// Sets each optional id of the rules key that is present; never fails.
    void applyOptional(CommandRequest &request, const char *rulesKey);
    /// newCommandRequest (code), then applyRequired (rulesKey); null on failure.
    Ref<CommandRequest> createRulesCommand(int code, const char *rulesKey);
    /// A request of the code whose children are the child maps first .. end - 1, each
    /// marked with the contingency type; null when any child fails.
    Ref<CommandRequest> createBatchRequest(int code, int contingencyType, int first, int end);
    /// Builds child maps first .. end - 1 of map (end kAllChildren: all) with child
    /// factories and adds them to parent. Each child map must name a command of the same
    /// code. False at the first failure, with "Cannot create child request with index=N"
    /// followed by the child's own reason, or the reason the map was refused.
    bool addChildRequests(CommandRequest &parent, ValueMap &map, int code, int first, int end);
    /// Sets "CONTINGENCY_TYPE" to type when the request has none; turns an existing "1"
    /// into "4" when type is 2 (an OCO leg inside an OTO group).
    void applyContingencyType(CommandRequest &request, int type);
    /// ContingencyGroupType (28): 0 when absent; none, with a text, when it is not an
    /// Integer from 0 to kMaxContingencyType.
    std::optional<int> readContingencyGroupType();
    /// When the map names a request id of its own (parameter -2), request becomes a copy
    /// carrying that id. False with a text, request unchanged, for an empty id, the
    /// reserved "nested" or an id a pending request already uses.
    bool applyHostRequestId(Ref<CommandRequest> &request);

protected:
    /// The factory's own steps between the common set-up and the common end of
    /// createRequest: the command lookup, the checks, the builders.
    virtual Ref<CommandRequest> buildRequest();

    /// The text of "Command" (1), or null.
    const char *commandName() const;
    /// The table's row of name, or null with text 1006 (no name) or 1008.
    const OrderCommand *findCommand(std::span<const OrderCommand> table, const char *name);
    /// Takes the session's trade desk; false, with a text, when there is none.
    bool takeTradeDesk();
    /// The contingency type of a command: ContingencyGroupType for the two join
    /// commands, 2 for "CreateOTO", 1 for "CreateOCO", else 0; none, with a text, for a
    /// ContingencyGroupType out of range.
    std::optional<int> getContingencyType(const char *name);
    /// The row's builder for a map without child maps; null with a text when it has none.
    Ref<CommandRequest> runBuilder(const OrderCommand &command, int contingencyType);

private:
    Ref<CommandRequest> buildBatches(const OrderCommand &command, int contingencyType, int count);
    bool setFromMap(CommandRequest &request, int id) const;

    const Ref<ValueMap> m_valueMap;
    ErrorText m_lastError;
    bool m_refusedFinally = false; // set by refuseFinally, cleared by createRequest
    transport::IUserSession *const m_tradeSession;
    RequestFactorySession *const m_session;
    const RequestFactoryBase *const m_requestFactory;
    const RequestRulesRegistry *const m_rules;
    const int m_depth;
    Ref<TradeDesk> m_tradeDesk;
    /// Node-based, so a value handed out by valueOf stays where it is; mutable as the
    /// map's values are (toString writes a number's text into the value).
    mutable std::unordered_map<int, ValueMap::Value> m_resolved;
};

class DealerOrderRequestFactory final : public OrderRequestFactory
{
public:
    using OrderRequestFactory::OrderRequestFactory;

protected:
    /// The dealer commands: no special builders, child maps ignored.
    Ref<CommandRequest> buildRequest() override;
};

/// The child of request at index as a CommandRequest, with a reference for the caller;
/// null when the index is not below the child count.
Ref<CommandRequest> getChildCommandRequest(CommandRequest &request, int index);

} // namespace ztg
