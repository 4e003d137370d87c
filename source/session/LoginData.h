#pragma once
// The parameters of one login and the trading session the host chooses for it.
// Reference counted (one reference for the creator). The login texts never change after
// construction, so any thread may read them, except the password, which only the login
// job reads and which it wipes when it ends (wipeSecrets); m_lock guards the choice
// (m_tradingSessionID, m_pin), which the host may make from any thread.
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "session/ILoginData.h"
#include "session/IUserNameProvider.h"

#include <string>

namespace ztg {

/// The login options the communicator opens every trading connection with.
constexpr const char *kLoginExtraOptions = "EXTRA=3,139,9,5;TokenKeyRequired=true";

class LoginData final : public CThreadSafeAddRefImpl, public ILoginData, public IUserNameProvider
{
public:
    /// Null texts are stored as "". token is empty for a password login, password for a
    /// token login.
    LoginData(const char *user, const char *url, const char *password, const char *connection,
              const char *extraOptions, const char *token);

    ~LoginData() override;

    int addRef() { return addRefImpl(); }
    int release() { return releaseImpl(); }

    std::string getURL() const override { return m_url; }
    const char *getUserName() const override { return m_userName.c_str(); }

    const std::string &userName() const { return m_userName; }
    const std::string &url() const { return m_url; }
    const std::string &password() const { return m_password; }
    const std::string &token() const { return m_token; }
    const std::string &connection() const { return m_connection; }
    const std::string &extraOptions() const { return m_extraOptions; }

    /// Stores the chosen trading session (its sub id) and PIN; null is "".
    void setTradingSession(const char *sessionId, const char *pin);
    /// Copies the choice out; empty texts until one is made. Does not wait.
    void getTradingSession(std::string &sessionId, std::string &pin) const;
    /// Overwrites the password and the PIN: once the login has used them they are not kept.
    void wipeSecrets();

private:
    const std::string m_userName;
    const std::string m_url;
    std::string m_password; // the login job's alone
    const std::string m_token;
    const std::string m_connection;
    const std::string m_extraOptions;

    mutable platform::Mutex m_lock;
    std::string m_tradingSessionID; // guarded by m_lock
    std::string m_pin;              // guarded by m_lock
};

} // namespace ztg
