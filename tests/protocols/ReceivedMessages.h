#pragma once
// Received messages as a server sends them, built from the fake field groups: a QEL
// command's answer and reject, a market-data reject and a pushed QEL update.
#include "protocols/FakeTransport.h"

#include <string>
#include <utility>
#include <vector>

namespace ztg::fake {

using Params = std::vector<std::pair<const char *, const char *>>;

inline FakeFieldGroup receivedMessage(const char *type, std::string sessionId = {})
{
    FakeFieldGroup message(std::move(sessionId));
    message.setString(transport::IFixDefs::FLDTAG_MSGTYPE, type);
    return message;
}

/// The parameter groups (name, value); a null name or value leaves that field out.
inline void setParams(FakeFieldGroup &message, const Params &params)
{
    FakeFieldGroupList list;
    for (const auto &[name, value] : params) {
        FakeFieldGroup group;
        if (name)
            group.setString(transport::IFixDefs::FLDTAG_ZELQPARAMNAME, name);
        if (value)
            group.setString(transport::IFixDefs::FLDTAG_ZELQPARAMVALUE, value);
        list.add(&group);
    }
    message.setGroupList(transport::IFixDefs::FLDTAG_ZELQNOPARAM, &list);
}

/// MSGTYPE_ZELQRESPONSE for requestId with the "QEL" result text first, then params.
inline FakeFieldGroup qelAnswer(const char *requestId, const char *qel, Params params = {}, std::string sessionId = {})
{
    FakeFieldGroup message = receivedMessage(transport::IFixDefs::MSGTYPE_ZELQRESPONSE, std::move(sessionId));
    message.setString(transport::IFixDefs::FLDTAG_TESTREQID, requestId);
    params.insert(params.begin(), {"QEL", qel});
    setParams(message, params);
    return message;
}

/// MSGTYPE_ZELQREQUESTREJECT; a null text or details leaves that field out.
inline FakeFieldGroup qelReject(const char *requestId, const char *text, const char *details = nullptr)
{
    FakeFieldGroup message = receivedMessage(transport::IFixDefs::MSGTYPE_ZELQREQUESTREJECT);
    message.setString(transport::IFixDefs::FLDTAG_TESTREQID, requestId);
    if (text)
        message.setString(transport::IFixDefs::FLDTAG_TEXT, text);
    if (details)
        message.setString(transport::IFixDefs::FLDTAG_ZELQERRORDETAILS, details);
    return message;
}

/// MSGTYPE_MARKETDATAREQUESTREJECT with the reason's wire constant; a null text is left out.
inline FakeFieldGroup marketDataReject(const char *requestId, const char *reason, const char *text = nullptr)
{
    FakeFieldGroup message = receivedMessage(transport::IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    message.setString(transport::IFixDefs::FLDTAG_MDREQID, requestId);
    message.setString(transport::IFixDefs::FLDTAG_MDREQREJREASON, reason);
    if (text)
        message.setString(transport::IFixDefs::FLDTAG_TEXT, text);
    return message;
}

/// MSGTYPE_QELMESSAGE with the update text; sessionId: the connection it came over.
inline FakeFieldGroup qelUpdate(const char *text, std::string sessionId = {})
{
    FakeFieldGroup message = receivedMessage(transport::IFixDefs::MSGTYPE_QELMESSAGE, std::move(sessionId));
    message.setString(transport::IFixDefs::FLDTAG_TEXT, text);
    return message;
}

} // namespace ztg::fake
