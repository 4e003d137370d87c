#pragma once
// A server's refusal of a market-data request (MSGTYPE_MARKETDATAREQUESTREJECT): the
// MDReqID, the reason (an index into the reasons below; -1 for one not in the list) and
// the server's text. Threads and ownership: see AFixObject.
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <span>
#include <string>

namespace ztg {

class CMarketDataRequestReject final : public AFixObject
{
public:
    int getType() const override { return MarketDataRequestRejectClass; }
    /// The reject message (MDReqID, the reason's wire constant, text); null for a reason
    /// outside the list. Transport failures throw GenericException (see AFixObject).
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    /// Reads any message; a null one gives an empty reject. Always true.
    bool parse(transport::IFieldGroup *message) override;

    /// Empty texts, reason 0.
    void reset();

    /// The wire constants of the reasons, by index: unknown symbol, duplicate MDReqID,
    /// permissions, subscription request type, entry type, trading session id,
    /// unsupported scope.
    static std::span<const char *const> reasons();

    void setMDReqID(const char *id) { m_mdReqId = id ? id : ""; }
    const std::string &getMDReqID() const { return m_mdReqId; }
    void setText(const char *text) { m_text = text ? text : ""; }
    const std::string &getText() const { return m_text; }
    void setReason(int reason) { m_reason = reason; }
    int getReason() const { return m_reason; }

private:
    std::string m_mdReqId;
    int m_reason = 0;
    std::string m_text;
};

} // namespace ztg
