/*
 * Collects child requests and builds them into a single batch message. Children are kept in the
 * order added, and build first picks out the QEL ones, then lets each build its own message and
 * embeds it. Building also changes the batch itself: it may gain a request id, and its command
 * code is replaced by that of the first leg.
 */
#include "protocols/requests/CTradeSessionRequestBatch.h"

#include "transport/FieldGroup.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"

#include <stdexcept>
#include <string>

namespace ztg {
namespace {

using transport::IFixDefs;
using transport::IUserSession;

} // namespace

void CTradeSessionRequestBatch::addRequest(CTradeSessionRequest *child)
{
    // Shares rather than adopts, so the caller still has to release its own reference.
    if (child)
        m_children.push_back(Ref<CTradeSessionRequest>::share(child));
}

CTradeSessionRequest *CTradeSessionRequestBatch::getRequest(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return m_children[static_cast<size_t>(index)].get();
}

OwnedFieldGroup CTradeSessionRequestBatch::build(IUserSession *connection)
{
    // Borrowed pointers; m_children keeps the legs alive during the build.
    std::vector<CZQELTradeSessionRequest *> legs;
    for (const Ref<CTradeSessionRequest> &child : m_children) {
        // Only QEL legs join the batch's message; other messages are left out.
        if (auto *leg = dynamic_cast<CZQELTradeSessionRequest *>(child.get()))
            legs.push_back(leg);
    }
    if (!connection || legs.empty())
        return nullptr;

    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    // The id must exist before it is copied into the two tags below.
    ensureRequestId(*connection);
    message->setString(IFixDefs::FLDTAG_TESTREQID, requestId().c_str());
    message->setString(IFixDefs::FLDTAG_MDREQID, requestId().c_str());
    writeTradingSession(*message, *connection);
    message->setInt(IFixDefs::FLDTAG_BATCHREQUEST_BATCHRESPONSE, m_batchResponse ? 1 : 0);

    const OwnedFieldGroupList list = newGroupList(*connection);
    setCommandID(legs.front()->getCommandID());
    for (size_t i = 0; i < legs.size(); ++i) {
        const OwnedFieldGroup legMessage = legs[i]->build(connection);
        // A leg that fails stops the whole batch, so a partial command is not returned.
        if (!legMessage)
            throw transport::GenericException("A request of the batch could not be built");
        // Judged on the filtered list: three legs get PACKET, PACKET, END, a single leg gets END,
        // and a non-QEL child added last does not take the END mark away.
        const bool last = i + 1 == legs.size();
        legMessage->setInt(IFixDefs::FLDTAG_ZELQCONTINUOUSFLAG,
                           last ? IFixDefs::ZELQCONTINUOUS_END : IFixDefs::ZELQCONTINUOUS_PACKET);
        transport::addTaking(*list, *legMessage);
    }

    message->setString(IFixDefs::FLDTAG_ZELQCOMMANDID, std::to_string(getCommandID()).c_str());
    transport::setGroupListTaking(*message, IFixDefs::FLDTAG_EMBMSG, *list);
    message->setString(IFixDefs::FLDTAG_REFMSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    return message;
}

} // namespace ztg
