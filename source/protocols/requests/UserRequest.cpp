/*
 * Builds the outgoing user request from fields set beforehand. The text setters go through assign,
 * which keeps null apart from empty text. build then writes the fields to a new message and
 * appends the parameters as a list of groups.
 */
#include "protocols/requests/UserRequest.h"

#include "transport/IFixDefs.h"

#include <stdexcept>

namespace ztg {

using transport::IFixDefs;

// An empty text counts as present, so build still writes a new password of "" but leaves out a
// null one.
void UserRequest::assign(OptionalText &field, const char *text)
{
    if (text)
        field = text;
    else
        field.reset();
}

// Setting a name again replaces its value, so each name is sent once.
void UserRequest::setParam(const char *name, const char *value)
{
    if (name)
        m_params[name] = value ? value : "";
}

bool UserRequest::parse(transport::IFieldGroup *) { throw std::runtime_error("Not implemented"); }

OwnedFieldGroup UserRequest::build(transport::IUserSession *connection)
{
    if (!connection)
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_USERREQUEST);
    // The session, id, user name and password texts are passed even when absent, as null pointers,
    // unlike the optional ones further down.
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, getTradingSessionID());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, getTradingSessionSubID());
    message->setString(IFixDefs::FLDTAG_USERREQUESTID, getUserRequestID());
    message->setInt(IFixDefs::FLDTAG_USERREQUESTTYPE, m_requestType);
    message->setString(IFixDefs::FLDTAG_USERNAME, getUserName());
    message->setString(IFixDefs::FLDTAG_PASSWORD, getPassword());
    if (m_newPassword)
        message->setString(IFixDefs::FLDTAG_NEWPASSWORD, m_newPassword->c_str());
    if (m_encryptedNewPassword)
        message->setString(IFixDefs::FLDTAG_ENCRYPTEDNEWPASSWORD, m_encryptedNewPassword->c_str());
    if (m_openToken)
        message->setString(IFixDefs::FLDTAG_OPENTOKEN, m_openToken->c_str());
    if (!m_params.empty()) {
        OwnedFieldGroupList list = newGroupList(*connection);
        for (const auto &[name, value] : m_params) {
            // The handles keep ownership: add and setGroupList get plain pointers, and each group
            // is freed at the end of its loop pass.
            OwnedFieldGroup group = newGroup(*connection);
            group->setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name.c_str());
            group->setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value.c_str());
            list->add(group.get());
        }
        message->setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, list.get());
    }
    return message;
}

} // namespace ztg
