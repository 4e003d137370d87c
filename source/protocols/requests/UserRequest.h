#pragma once
// The user request: a question about the user's own account (MSGTYPE_USERREQUEST), named
// by its request type. The library sends it for single-sign-on tokens. Outgoing only:
// parse throws. Filled by one thread, built, then dropped; no locks (see AFixObject).
#include "protocols/messages/MessageClassId.h"
#include "protocols/requests/AFixObject.h"

#include <map>
#include <optional>
#include <string>

namespace ztg {

class UserRequest final : public AFixObject
{
public:
    int getType() const override { return UserRequestClass; }
    /// The message: trading session id and sub id, user request id, request type, user
    /// name and password, then the new password, encrypted new password and open token
    /// when present, then the parameters in name order.
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    /// Throws std::runtime_error("Not implemented").
    bool parse(transport::IFieldGroup *message) override;

    /// Null makes the id absent.
    void setUserRequestID(const char *id) { assign(m_userRequestId, id); }
    void setRequestType(int type) { m_requestType = type; }
    /// A null name changes nothing; a null value is stored as "".
    void setParam(const char *name, const char *value);

    void setUserName(const char *text) { assign(m_userName, text); }
    void setPassword(const char *text) { assign(m_password, text); }
    void setNewPassword(const char *text) { assign(m_newPassword, text); }
    void setEncryptedNewPassword(const char *text) { assign(m_encryptedNewPassword, text); }
    void setOpenToken(const char *text) { assign(m_openToken, text); }
    void setTradingSessionID(const char *text) { assign(m_tradingSessionId, text); }
    void setTradingSessionSubID(const char *text) { assign(m_tradingSessionSubId, text); }

    // Each null when absent.
    const char *getUserRequestID() const { return textOf(m_userRequestId); }
    int getRequestType() const { return m_requestType; }
    const char *getUserName() const { return textOf(m_userName); }
    const char *getPassword() const { return textOf(m_password); }
    const char *getNewPassword() const { return textOf(m_newPassword); }
    const char *getEncryptedNewPassword() const { return textOf(m_encryptedNewPassword); }
    const char *getOpenToken() const { return textOf(m_openToken); }
    const char *getTradingSessionID() const { return textOf(m_tradingSessionId); }
    const char *getTradingSessionSubID() const { return textOf(m_tradingSessionSubId); }
    const std::map<std::string, std::string> &params() const { return m_params; }

private:
    using OptionalText = std::optional<std::string>;
    static void assign(OptionalText &field, const char *text);
    static const char *textOf(const OptionalText &field) { return field ? field->c_str() : nullptr; }

    OptionalText m_userRequestId;
    int m_requestType = 0;
    OptionalText m_userName;
    OptionalText m_password;
    OptionalText m_newPassword;
    OptionalText m_encryptedNewPassword;
    OptionalText m_openToken;
    OptionalText m_tradingSessionId;
    OptionalText m_tradingSessionSubId;
    std::map<std::string, std::string> m_params;
};

} // namespace ztg
