#include "SimMessages.h"

#include "transport/IFixDefs.h"

namespace ztg::sim {

using transport::FieldGroup;
using transport::FieldGroupList;
using transport::IFixDefs;

namespace {
FieldGroup message(const char *type)
{
    FieldGroup group;
    group.setString(IFixDefs::FLDTAG_MSGTYPE, type);
    return group;
}

void addParam(FieldGroupList &list, const std::string &name, const std::string &value)
{
    FieldGroup &param = list.appendGroup();
    param.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name.c_str());
    param.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value.c_str());
}
} // namespace

FieldGroup qelResponse(const std::string &requestId, const std::string &qelText, const TextPairs &params)
{
    FieldGroup response = message(IFixDefs::MSGTYPE_ZELQRESPONSE);
    response.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    auto list = std::make_unique<FieldGroupList>();
    addParam(*list, "QEL", qelText);
    for (const auto &[name, value] : params)
        addParam(*list, name, value);
    response.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(list));
    return response;
}

FieldGroup requestReject(const std::string &requestId, const std::string &text)
{
    FieldGroup reject = message(IFixDefs::MSGTYPE_ZELQREQUESTREJECT);
    reject.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    reject.setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return reject;
}

FieldGroup qelMessage(const std::string &text)
{
    FieldGroup push = message(IFixDefs::MSGTYPE_QELMESSAGE);
    push.setString(IFixDefs::FLDTAG_TEXT, text.c_str());
    return push;
}

FieldGroup userResponse(const std::string &userRequestId, const std::string &statusText)
{
    FieldGroup response = message(IFixDefs::MSGTYPE_USERRESPONSE);
    response.setString(IFixDefs::FLDTAG_USERREQUESTID, userRequestId.c_str());
    response.setString(IFixDefs::FLDTAG_USERSTATUSTEXT, statusText.c_str());
    return response;
}

} // namespace ztg::sim
