#pragma once
// What a price-feed or chart login (and its single-sign-on re-logins) copies from the
// trading login at its start: the server address, the user name of the separate login,
// the trading connection's session id and sub id, the terminal and the token.
// Not reference counted: its owner (a login job or a relogger) deletes it. The texts never
// change after creation, so any thread may read them; getCurrentSubID asks the trading
// connection's current trading session at the time of the call.
#include "session/ILoginData.h"
#include "session/IUserNameProvider.h"
#include "transport/IUserSession.h"

#include <memory>
#include <string>

namespace ztg {

class ISeparateSessionLoginData
{
public:
    virtual ~ISeparateSessionLoginData() = default;
    virtual void getURL(std::string &out) const = 0;
    virtual void getUserName(std::string &out) const = 0;
    virtual void getSessionID(std::string &out) const = 0;
    virtual void getSubID(std::string &out) const = 0;
    virtual void getTerminal(std::string &out) const = 0;
    virtual void getToken(std::string &out) const = 0;
    virtual const char *getCurrentSubID() const = 0;
};

/// The user name of a separate login from the trading user's numeric id ("%d").
class UserIdAsUserNameProvider final : public IUserNameProvider
{
public:
    explicit UserIdAsUserNameProvider(int userId) : m_userId(userId) {}
    const char *getUserName() const override;

private:
    const int m_userId;
    mutable char m_buffer[32] = {};
};

/// Null when trade or names is null, or when trade has no session id or current trading
/// session, that session no sub id, or names no user name. Null terminal or token is "".
std::unique_ptr<ISeparateSessionLoginData> createSeparateSessionLoginData(const ILoginData *login,
                                                                          const IUserNameProvider *names,
                                                                          transport::IUserSession *trade,
                                                                          const char *terminal, const char *token);

} // namespace ztg
