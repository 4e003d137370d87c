/*
 * Converts a trading-session status request between its object form and a FIX message. The
 * subscription type is held as an index into a table of wire texts: parse looks the received text
 * up to get the index, and build uses the index to fetch the text again.
 */
#include "protocols/messages/CTradingSessionStatusRequest.h"

#include "protocols/messages/SubscriptionRequestTypes.h"
#include "protocols/messages/TextLookup.h"
#include "transport/IFixDefs.h"

#include <iterator>

namespace ztg {
namespace {

using transport::IFixDefs;

// Bound by reference so that the array type survives; a plain auto would decay to a pointer and
// std::size could not give the length.
constexpr const auto &kSubscriptionTypes = kSubscriptionRequestTypes;

} // namespace

void CTradingSessionStatusRequest::reset()
{
    m_tradSesReqId.clear();
    m_tradingSessionId = "ZELQ";
    m_tradingSessionSubId.clear();
    m_subscription = 0;
}

void CTradingSessionStatusRequest::setTradingSessionID(const char *id)
{
    if (id)
        m_tradingSessionId = id;
}

void CTradingSessionStatusRequest::setTradingSessionSubID(const char *id)
{
    if (id)
        m_tradingSessionSubId = id;
}

bool CTradingSessionStatusRequest::parse(transport::IFieldGroup *message)
{
    // Must come first: the session setters ignore null, so a null text keeps whatever is stored,
    // which after this is "ZELQ" and an empty sub id rather than an earlier message's values.
    reset();
    if (!message)
        return false;
    setMDReqID(message->getString(IFixDefs::FLDTAG_TRADSESREQID));
    assignRequestId(m_tradSesReqId.c_str());
    setTradingSessionID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    setTradingSessionSubID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    // An unknown text does not fail the parse, but the resulting -1 makes a later build return
    // null.
    m_subscription = findTextIndex(kSubscriptionTypes, message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE));
    return true;
}

OwnedFieldGroup CTradingSessionStatusRequest::build(transport::IUserSession *connection)
{
    // Also keeps the table access below within bounds, as the setter accepts any index.
    if (!connection || m_subscription < 0 || m_subscription >= static_cast<int>(std::size(kSubscriptionTypes)))
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST);
    message->setString(IFixDefs::FLDTAG_TRADSESREQID, m_tradSesReqId.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionId.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubId.c_str());
    message->setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, kSubscriptionTypes[m_subscription]);
    return message;
}

} // namespace ztg
