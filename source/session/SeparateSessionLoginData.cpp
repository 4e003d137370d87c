/*
 * Takes the snapshot that a separate login works from. The factory reads the session id, sub id
 * and user name through borrowed pointers, refuses if one of them is null, and copies the rest
 * into constant strings of a class local to this file. From then on the getters hand out copies,
 * so the trading login may change or end without touching them. One value stays live: the current
 * sub id is asked of the trading connection, which the object holds by reference for that purpose.
 */
#include "session/SeparateSessionLoginData.h"

#include "common/Ref.h"

#include <cstdio>

namespace ztg {
namespace {

class SeparateSessionLoginData final : public ISeparateSessionLoginData
{
public:
    SeparateSessionLoginData(std::string url, std::string userName, std::string sessionId, std::string subId,
                             std::string terminal, std::string token, transport::IUserSession *trade)
        : m_url(std::move(url)), m_userName(std::move(userName)), m_sessionId(std::move(sessionId)),
          m_subId(std::move(subId)), m_terminal(std::move(terminal)), m_token(std::move(token)),
          m_trade(Ref<transport::IUserSession>::share(trade))
    {
    }

    void getURL(std::string &out) const override { out = m_url; }
    void getUserName(std::string &out) const override { out = m_userName; }
    void getSessionID(std::string &out) const override { out = m_sessionId; }
    void getSubID(std::string &out) const override { out = m_subId; }
    void getTerminal(std::string &out) const override { out = m_terminal; }
    void getToken(std::string &out) const override { out = m_token; }

    // Falls back on the sub id copied at creation when the connection has no current trading
    // session or that session names none. The fallback pointer is valid as long as this object;
    // the other belongs to the trading session.
    const char *getCurrentSubID() const override
    {
        transport::TradingSessionDesc *current = m_trade->getTradingSession();
        const char *subId = current ? current->getSubID() : nullptr;
        return subId ? subId : m_subId.c_str();
    }

private:
    const std::string m_url;
    const std::string m_userName;
    const std::string m_sessionId;
    const std::string m_subId;
    const std::string m_terminal;
    const std::string m_token;
    // A reference, so that the current trading session stays readable after the trading
    // connection was closed.
    const Ref<transport::IUserSession> m_trade;
};

} // namespace

const char *UserIdAsUserNameProvider::getUserName() const
{
    // An empty buffer means "not formatted yet", which works because %d writes at least one digit:
    // user id 0 gives "0". The longest 32-bit value, "-2147483648", needs 12 bytes with its
    // terminator.
    if (!m_buffer[0])
        std::snprintf(m_buffer, sizeof m_buffer, "%d", m_userId);
    return m_buffer;
}

std::unique_ptr<ISeparateSessionLoginData> createSeparateSessionLoginData(const ILoginData *login,
                                                                          const IUserNameProvider *names,
                                                                          transport::IUserSession *trade,
                                                                          const char *terminal, const char *token)
{
    if (!trade || !names)
        return nullptr;
    const char *sessionId = trade->getSessionID();
    transport::TradingSessionDesc *current = trade->getTradingSession();
    const char *subId = current ? current->getSubID() : nullptr;
    const char *userName = names->getUserName();
    // Checked before the strings are built, since constructing a std::string from a null pointer
    // is undefined. Empty texts pass; only null refuses.
    if (!sessionId || !subId || !userName)
        return nullptr;
    return std::make_unique<SeparateSessionLoginData>(login ? login->getURL() : std::string(), userName, sessionId,
                                                      subId, terminal ? terminal : "", token ? token : "", trade);
}

} // namespace ztg
