#pragma once
// The request for a trading session's status (MSGTYPE_TRADINGSESSIONSTATUSREQUEST): its
// request id, the session and sub id, and the subscription type by index (0 snapshot,
// 1 subscribe, 2 unsubscribe; -1 after parsing an absent or unknown type).
// Threads and ownership: see AFixObject.
#include "protocols/messages/MessageClassId.h"
#include "protocols/requests/AFixObject.h"

#include <string>

namespace ztg {

class CTradingSessionStatusRequest final : public AFixObject
{
public:
    CTradingSessionStatusRequest() { reset(); }

    int getType() const override { return TradingSessionStatusRequestClass; }
    /// Null without a connection or for a subscription index outside 0 to 2; throws
    /// GenericException when the factory makes nothing.
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    /// False only for null.
    bool parse(transport::IFieldGroup *message) override;

    /// Empty id, session "ZELQ", empty sub id, snapshot.
    void reset();
    /// Null changes nothing.
    void setTradingSessionID(const char *id);
    void setTradingSessionSubID(const char *id);
    /// Null gives "".
    void setMDReqID(const char *id) { m_tradSesReqId = id ? id : ""; }
    void setTradSesMode(int subscriptionIndex) { m_subscription = subscriptionIndex; }

    const std::string &getTradSesReqID() const { return m_tradSesReqId; }
    const std::string &getTradingSessionID() const { return m_tradingSessionId; }
    const std::string &getTradingSessionSubID() const { return m_tradingSessionSubId; }
    int getTradSesMode() const { return m_subscription; }

private:
    std::string m_tradSesReqId;
    std::string m_tradingSessionId;
    std::string m_tradingSessionSubId;
    int m_subscription = 0;
};

} // namespace ztg
