#pragma once
// One single-sign-on re-login attempt of a lost price-feed or chart connection: a fresh
// token over the trading connection, a new connection made with it, its login joining
// the trading session ("SID="), and its hand-over to the communicator as if a login job
// had opened it. The concrete connectors decide what a failed attempt and giving up mean.
//
// Threads: connect runs on the relogger's thread; cancel may come from any thread (the
// communicator's close operations), and makes the attempt end with CanceledError.
#include "common/Ref.h"
#include "session/SeparateSessionLoginData.h"
#include "transport/IUserSession.h"

#include <atomic>
#include <memory>
#include <string>

namespace ztg {

class ServerCommunicator;

class ASyncSessionConnector
{
public:
    ASyncSessionConnector(ServerCommunicator &communicator, transport::IUserSession *trading,
                          const ISeparateSessionLoginData *loginData);
    virtual ~ASyncSessionConnector() = default;

    /// What the attempts' end means for the session.
    virtual void onGiveUp() = 0;
    /// One attempt: the connection handed over (error 0), or null with error a
    /// SessionConnectError.
    Ref<transport::IUserSession> connect(int &error);
    void cancel() { m_cancelled.store(true); }

protected:
    virtual void onLoginFailed() = 0;
    virtual void excludeChannels(transport::IUserSession &connection) = 0;
    /// A new connection with a fresh token (one reference), or null with error set.
    virtual Ref<transport::IUserSession> createSession(int &error) = 0;
    /// Hands the logged-in connection over; false when the session went away meanwhile.
    virtual bool onConnected(transport::IUserSession &connection) = 0;

    bool cancelled() const { return m_cancelled.load(); }
    /// A fresh token; "" with error CanceledError or ObtainTokenError (logged as who's).
    std::string freshToken(int &error, const char *who);
    /// A connection of our own to the login data's terminal (when the server offers no
    /// companion connection).
    Ref<transport::IUserSession> createOwnSession(const char *serverName, const std::string &token);
    void free(Ref<transport::IUserSession> &connection);

    ServerCommunicator &m_communicator;
    const Ref<transport::IUserSession> m_trading;
    const ISeparateSessionLoginData *const m_loginData;

private:
    std::string m_sessionId;
    std::atomic<bool> m_cancelled{false};
    std::string m_subId;
};

class PriceSyncSessionConnector final : public ASyncSessionConnector
{
public:
    using ASyncSessionConnector::ASyncSessionConnector;
    void onGiveUp() override;

protected:
    void onLoginFailed() override;
    void excludeChannels(transport::IUserSession &connection) override;
    Ref<transport::IUserSession> createSession(int &error) override;
    bool onConnected(transport::IUserSession &connection) override;
};

class ChartSyncSessionConnector final : public ASyncSessionConnector
{
public:
    using ASyncSessionConnector::ASyncSessionConnector;
    void onGiveUp() override;

protected:
    void onLoginFailed() override;
    void excludeChannels(transport::IUserSession &connection) override;
    Ref<transport::IUserSession> createSession(int &error) override;
    bool onConnected(transport::IUserSession &connection) override;
};

} // namespace ztg
