/*
 * Converts a market-data refusal between its wire message and three fields. parse and build share
 * one table of reason constants: parse turns the wire text into its index and build turns the
 * index back into the text.
 */
#include "protocols/responses/CMarketDataRequestReject.h"

#include "protocols/messages/TextLookup.h"
#include "transport/IFixDefs.h"

namespace ztg {
namespace {

using transport::IFixDefs;

// The order is part of the interface, since getReason returns the position: inserting an entry in
// the middle would shift the number of each later reason.
constexpr const char *kReasons[] = {
    IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL,          IFixDefs::MDREQREJREASON_DUPLICATEDMDREQID,
    IFixDefs::MDREQREJREASON_PERMISSIONS,            IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE,
    IFixDefs::MDREQREJREASON_MDENTRYTYPE,            IFixDefs::MDREQREJREASON_TRADINGSESSIONID,
    IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE,
};

} // namespace

std::span<const char *const> CMarketDataRequestReject::reasons() { return kReasons; }

void CMarketDataRequestReject::reset()
{
    m_mdReqId.clear();
    m_reason = 0;
    m_text.clear();
}

bool CMarketDataRequestReject::parse(transport::IFieldGroup *message)
{
    reset();
    if (!message)
        return true;
    setMDReqID(message->getString(IFixDefs::FLDTAG_MDREQID));
    assignRequestId(m_mdReqId.c_str());
    m_reason = findTextIndex(reasons(), message->getString(IFixDefs::FLDTAG_MDREQREJREASON));
    setText(message->getString(IFixDefs::FLDTAG_TEXT));
    return true;
}

OwnedFieldGroup CMarketDataRequestReject::build(transport::IUserSession *connection)
{
    // Valid indexes are 0 to 6. A reason of -1, kept by parse for an unlisted text, has no wire
    // constant to send, so build gives null.
    if (!connection || m_reason < 0 || m_reason >= static_cast<int>(reasons().size()))
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    message->setString(IFixDefs::FLDTAG_MDREQID, m_mdReqId.c_str());
    message->setString(IFixDefs::FLDTAG_MDREQREJREASON, reasons()[m_reason]);
    message->setString(IFixDefs::FLDTAG_TEXT, m_text.c_str());
    return message;
}

} // namespace ztg
