#pragma once
// End-to-end login fixture: the simulated server in-process on a free loopback port, the
// connection manager's real connections, and the least session of the session tests.
// Every connection passes through a recording proxy, so a test can read the option text
// a trading session was opened with and hold an open until it lets it go.
#include "SimServer.h"
#include "session/LoginFixture.h"
#include "transport/ConnectionManagerEx.h"

#include <condition_variable>
#include <mutex>

namespace ztg::test {

/// Forwards every call to the real connection; records the open options and runs a hook
/// before forwarding open.
class RecordingUserSession final : public TThreadSafeAddRefImpl<IUserSession>
{
public:
    RecordingUserSession(Ref<IUserSession> inner, std::function<void()> beforeOpen)
        : m_inner(std::move(inner)), m_beforeOpen(std::move(beforeOpen))
    {
    }

    IUserSession *inner() const { return m_inner.get(); }
    std::string openOptions()
    {
        std::lock_guard lock(m_mutex);
        return m_openOptions;
    }

    const char *getSessionID() override { return m_inner->getSessionID(); }
    TradingSessionDesc *getTradingSession() override { return m_inner->getTradingSession(); }
    void selectTradingSession(TradingSessionDesc *desc) override { m_inner->selectTradingSession(desc); }
    TradingSessionDesc *getTradingSessionDesc() override { return m_inner->getTradingSessionDesc(); }
    bool loadStationDescriptor() override { return m_inner->loadStationDescriptor(); }
    std::string describeFailure() override { return m_inner->describeFailure(); }
    const char *getLoginProperty(const char *name) override { return m_inner->getLoginProperty(name); }
    TradingSessionDesc **getTradingSessionDescs() override { return m_inner->getTradingSessionDescs(); }
    bool open(const char *extra) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_openOptions = extra ? extra : "";
        }
        if (m_beforeOpen)
            m_beforeOpen();
        return m_inner->open(extra);
    }
    bool openWithSession(const char *sessionId, const char *subId, const char *userName, int flags) override
    {
        return m_inner->openWithSession(sessionId, subId, userName, flags);
    }
    void subscribeMessageListener(transport::IUserMessageListener *l) override { m_inner->subscribeMessageListener(l); }
    void unsubscribeMessageListener(transport::IUserMessageListener *l) override { m_inner->unsubscribeMessageListener(l); }
    void subscribeStatusListener(transport::IUserSessionStatusListener *l) override { m_inner->subscribeStatusListener(l); }
    void unsubscribeStatusListener(transport::IUserSessionStatusListener *l) override
    {
        m_inner->unsubscribeStatusListener(l);
    }
    bool sendMessage(transport::IFieldGroup *message) override { return m_inner->sendMessage(message); }
    bool isSendQueueFull() override { return m_inner->isSendQueueFull(); }
    char *createRequestID() override { return m_inner->createRequestID(); }
    void releaseRequestID(char *id) override { m_inner->releaseRequestID(id); }
    void close() override { m_inner->close(); }
    void prepareClose(bool closing) override { m_inner->prepareClose(closing); }
    int getUserKind() override { return m_inner->getUserKind(); }
    int getUserID() override { return m_inner->getUserID(); }
    void excludeChannels(int mask) override { m_inner->excludeChannels(mask); }
    transport::IMessageFactory *getMessageFactory() override { return m_inner->getMessageFactory(); }
    const char *getSessionProperty(const char *name) override { return m_inner->getSessionProperty(name); }
    const char *getProperty(const char *name) override { return m_inner->getProperty(name); }
    const char *getExtraLoginData(const char *code, std::size_t *length) override
    {
        return m_inner->getExtraLoginData(code, length);
    }
    void relogin() override { m_inner->relogin(); }
    bool isTokenSupported() override { return m_inner->isTokenSupported(); }

private:
    Ref<IUserSession> m_inner;
    std::function<void()> m_beforeOpen;
    std::mutex m_mutex;
    std::string m_openOptions; // guarded by m_mutex
};

/// The connection manager's connections, each wrapped in a recording proxy.
class RecordingFactory final : public UserSessionFactory
{
public:
    std::function<void()> beforeOpen;
    /// Hands out the real connections themselves (no proxy, nothing recorded but the
    /// counts), for tests of what the connections' listeners receive: the transport
    /// reports to them with the real connection.
    bool passThrough = false;

    IUserSession *createUserSession(const char *user, const char *password, const char *url, const char *connection,
                                    transport::IUserSessionStatusListener *listener) override
    {
        return wrap(UserSessionFactory::transport().createUserSession(user, password, url, connection, listener));
    }
    IUserSession *createUserSessionSso(const char *user, const char *token, const char *url, const char *connection,
                                       transport::IUserSessionStatusListener *listener) override
    {
        ++tokenLogins;
        return wrap(UserSessionFactory::transport().createUserSessionSso(user, token, url, connection, listener));
    }
    void freeUserSession(IUserSession *session) override
    {
        UserSessionFactory::transport().freeUserSession(
            passThrough ? session : static_cast<RecordingUserSession *>(session)->inner());
        ++freed;
    }

    Ref<RecordingUserSession> last()
    {
        std::lock_guard lock(m_mutex);
        return m_last;
    }

    std::atomic<int> tokenLogins{0};
    std::atomic<int> freed{0};

private:
    IUserSession *wrap(IUserSession *created)
    {
        if (passThrough)
            return created;
        auto proxy = makeRef<RecordingUserSession>(Ref<IUserSession>::adopt(created), beforeOpen);
        std::lock_guard lock(m_mutex);
        m_last = proxy;
        return proxy.share();
    }

    std::mutex m_mutex;
    Ref<RecordingUserSession> m_last; // guarded by m_mutex
};

/// Starts the simulated server on a free loopback port and sets the connection manager up
/// for quick end-to-end runs (short TCP time-out and re-connection delay).
inline std::unique_ptr<sim::SimServer> startServerForEndToEnd(sim::SimData data)
{
    auto server = std::make_unique<sim::SimServer>(std::move(data));
    server->start();
    transport::ConnectionManagerEx::init(true);
    transport::ConnectionManagerEx::setTcpTimeout(5000);
    transport::ConnectionManagerEx::setReconnectDelay(5);
    return server;
}

/// Accounts: "alice" with one trading session without PIN, "carol" with one that needs
/// PIN 1234, "bob" with both.
class LoginEndToEnd : public SessionHostFixture<RecordingFactory>
{
public:
    static constexpr const char *kPassword = "pass-word-1";

protected:
    void SetUp() override
    {
        sim::SimData data;
        data.addTradingSession("demo", "ZELQ-D", "Demo", false);
        data.addTradingSession("real", "ZELQ-R", "Real", true);
        data.addAccount("alice", kPassword, 1001, {"demo"});
        data.addAccount("carol", kPassword, 1003, {"real"}, {{"real", "1234"}});
        data.addAccount("bob", kPassword, 1002, {"demo", "real"}, {{"real", "1234"}});
        adjustData(data);
        server = startServerForEndToEnd(std::move(data));
        openSession();
    }

    void TearDown() override
    {
        closeSession();
        // As the unload hook does: the connections' threads end before the process does.
        transport::ConnectionManagerEx::fullFinalize();
        server.reset();
    }

    virtual void adjustData(sim::SimData &) {}

    bool login(const char *user, const char *password = kPassword)
    {
        return session->startLogin([&] { return communicator().login(user, password, server->url().c_str(), "Demo"); });
    }
    bool loginWithToken(const char *user, const std::string &token)
    {
        return session->startLogin([&] { return communicator().loginWithToken(user, token.c_str(), server->url().c_str(), "Demo"); });
    }
    void chooseOnRequest(const char *id, const char *pin)
    {
        host->react([this, id, pin](ZTGSessionStatus now) {
            if (now == TradingSessionRequested)
                communicator().setTradingSession(id, pin);
        });
    }
    bool serverSeesLoggedIn(const std::string &user)
    {
        for (const sim::SimConnectionInfo &info : server->connections())
            if (info.user == user && info.loggedIn && info.open)
                return true;
        return false;
    }

    std::unique_ptr<sim::SimServer> server;
};

} // namespace ztg::test
