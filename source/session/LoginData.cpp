/*
 * Keeps the texts of one login as own copies and hands the chosen trading session out under a
 * lock. The secrets are wiped on request and again at destruction.
 */
#include "session/LoginData.h"

#include "transport/LoginProof.h"

namespace ztg {
namespace {
std::string textOf(const char *text) { return text ? text : ""; }
} // namespace

LoginData::LoginData(const char *user, const char *url, const char *password, const char *connection,
                     const char *extraOptions, const char *token)
    : m_userName(textOf(user)), m_url(textOf(url)), m_password(textOf(password)), m_token(textOf(token)),
      m_connection(textOf(connection)), m_extraOptions(textOf(extraOptions))
{
}

LoginData::~LoginData() { wipeSecrets(); }

void LoginData::wipeSecrets()
{
    // Outside the lock, because the password belongs to the login job alone.
    transport::wipe(m_password);
    platform::MutexGuard guard(m_lock);
    transport::wipe(m_pin);
}

void LoginData::setTradingSession(const char *sessionId, const char *pin)
{
    platform::MutexGuard guard(m_lock);
    m_tradingSessionID = textOf(sessionId);
    m_pin = textOf(pin);
}

void LoginData::getTradingSession(std::string &sessionId, std::string &pin) const
{
    // One lock spans both copies, so the id and the PIN come from the same choice.
    platform::MutexGuard guard(m_lock);
    sessionId = m_tradingSessionID;
    pin = m_pin;
}

} // namespace ztg
