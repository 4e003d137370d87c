#pragma once
// Test doubles for the session tests: a scripted trading connection and its factory, a
// host status listener that records what it hears, and the least session that owns a
// communicator (its references and callbacks, as the session object binds them).
#include "IZTGSessionStatus.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "session/ServerCommunicator.h"
#include "session/UserSessionFactory.h"
#include "transport/GenericException.h"
#include "transport/IUserSession.h"
#include "transport/TradingSessionDesc.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {

using transport::GenericException;
using transport::IUserSession;
using transport::TradingSessionDesc;

/// What the scripted server does with a login.
struct ServerScript
{
    bool stationLoads = true;
    std::string version = "1.6.5"; // empty: the property is absent
    std::vector<Ref<TradingSessionDesc>> sessions;
    std::string password = "secret";   // refused with "Invalid user name or password" otherwise
    std::string pin;                   // a PIN session opens only with "PIN=" this
    bool openReturnsFalse = false;
    std::function<void()> onOpen;      // runs inside open, before the answer
    bool createThrows = false;
    std::string sessionId = "session-1";
    bool tokens = true;
    int userKind = 0;
    std::string systemProperties; // the login result of the system properties; empty: none

    void addSession(const char *id, const char *subId)
    {
        sessions.push_back(makeRef<TradingSessionDesc>(id, subId, "name", nullptr, false));
    }

    void addSession(const char *subId, bool pinRequired)
    {
        sessions.push_back(makeRef<TradingSessionDesc>(subId, subId, "name", nullptr, pinRequired));
    }
};

class FakeUserSession final : public TThreadSafeAddRefImpl<IUserSession>
{
public:
    FakeUserSession(const ServerScript &script, std::string password) : m_script(script), m_password(std::move(password))
    {
        for (const Ref<TradingSessionDesc> &desc : m_script.sessions)
            m_list.push_back(desc.get());
        m_list.push_back(nullptr);
    }

    const char *getSessionID() override { return m_script.sessionId.c_str(); }
    TradingSessionDesc *getTradingSession() override { return m_selected.get(); }
    void selectTradingSession(TradingSessionDesc *desc) override { m_selected = desc ? desc->copy() : nullptr; }
    TradingSessionDesc *getTradingSessionDesc() override { return m_selected.get(); }
    bool loadStationDescriptor() override { return m_script.stationLoads; }
    const char *getLoginProperty(const char *name) override
    {
        return std::string(name) == "version" && !m_script.version.empty() ? m_script.version.c_str() : nullptr;
    }
    TradingSessionDesc **getTradingSessionDescs() override { return m_list.data(); }

    bool open(const char *extra) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_openOptions = extra ? extra : "";
        }
        if (m_script.onOpen)
            m_script.onOpen();
        if (m_script.openReturnsFalse || m_closed.load())
            return false;
        if (m_password != m_script.password)
            throw GenericException("Invalid user name or password");
        if (m_selected && m_selected->pinRequired() && std::string(extra).find(";PIN=" + m_script.pin) == std::string::npos)
            throw GenericException("Wrong PIN");
        return true;
    }
    bool openWithSession(const char *, const char *, const char *, int) override { return false; }

    void subscribeMessageListener(transport::IUserMessageListener *) override { ++messageSubscriptions; }
    void unsubscribeMessageListener(transport::IUserMessageListener *) override { --messageSubscriptions; }
    void subscribeStatusListener(transport::IUserSessionStatusListener *) override { ++statusSubscriptions; }
    void unsubscribeStatusListener(transport::IUserSessionStatusListener *) override { --statusSubscriptions; }
    bool sendMessage(transport::IFieldGroup *) override { return false; }
    char *createRequestID() override { return nullptr; }
    void releaseRequestID(char *) override {}
    void close() override { m_closed.store(true); }
    void prepareClose(bool) override { m_closed.store(true); }
    int getUserKind() override { return m_script.userKind; }
    int getUserID() override { return 0; }
    void excludeChannels(int mask) override { excludedChannels.store(mask); }
    transport::IMessageFactory *getMessageFactory() override { return nullptr; }
    const char *getSessionProperty(const char *) override { return nullptr; }
    const char *getProperty(const char *) override { return nullptr; }
    /// Every login result but the script's system properties is an empty result set: the
    /// trade desk is built at once.
    const char *getExtraLoginData(const char *code, std::size_t *) override
    {
        if (std::string(code) == "3" && !m_script.systemProperties.empty())
            return m_script.systemProperties.c_str();
        return "HEADER\n";
    }
    void relogin() override {}
    bool isTokenSupported() override { return m_script.tokens; }

    std::string openOptions()
    {
        std::lock_guard lock(m_mutex);
        return m_openOptions;
    }
    std::string selectedSubId() { return m_selected ? m_selected->getSubID() : ""; }
    bool isClosed() const { return m_closed.load(); }

    std::atomic<int> messageSubscriptions{0};
    std::atomic<int> statusSubscriptions{0};
    std::atomic<int> excludedChannels{0};

private:
    const ServerScript &m_script;
    const std::string m_password;
    std::vector<TradingSessionDesc *> m_list;
    Ref<TradingSessionDesc> m_selected;
    std::atomic<bool> m_closed{false};
    std::mutex m_mutex;
    std::string m_openOptions; // guarded by m_mutex
};

class FakeUserSessionFactory final : public UserSessionFactory
{
public:
    ServerScript script;

    IUserSession *createUserSession(const char *user, const char *password, const char *url, const char *connection,
                                    transport::IUserSessionStatusListener *listener) override
    {
        ++passwordLogins;
        return create(password, listener);
    }
    IUserSession *createUserSessionSso(const char *user, const char *token, const char *url, const char *connection,
                                       transport::IUserSessionStatusListener *listener) override
    {
        ++tokenLogins;
        return create(script.password.c_str(), listener);
    }
    void freeUserSession(IUserSession *) override { ++freed; }

    /// The last connection made (a reference for the caller), or null.
    Ref<FakeUserSession> last()
    {
        std::lock_guard lock(m_mutex);
        return m_sessions.empty() ? nullptr : m_sessions.back();
    }
    int created()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_sessions.size());
    }

    std::atomic<int> passwordLogins{0};
    std::atomic<int> tokenLogins{0};
    std::atomic<int> freed{0};

private:
    IUserSession *create(const char *password, transport::IUserSessionStatusListener *listener)
    {
        if (script.createThrows)
            throw GenericException("Unusable url");
        auto session = makeRef<FakeUserSession>(script, password ? password : "");
        session->subscribeStatusListener(listener);
        std::lock_guard lock(m_mutex);
        m_sessions.push_back(session);
        return session.share();
    }

    std::mutex m_mutex;
    std::vector<Ref<FakeUserSession>> m_sessions; // guarded by m_mutex
};

/// Records what a host hears; an optional reaction runs inside each status callback.
class RecordingStatusListener final : public TThreadSafeAddRefImpl<IZTGSessionStatus>
{
public:
    /// The host's reaction inside each status callback (any thread may replace it).
    void react(std::function<void(ZTGSessionStatus)> reaction)
    {
        std::lock_guard lock(m_mutex);
        m_reaction = std::move(reaction);
    }

    void onSessionStatusChanged(ZTGSessionStatus status) override
    {
        std::function<void(ZTGSessionStatus)> reaction;
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::to_string(status));
            reaction = m_reaction;
        }
        if (reaction)
            reaction(status);
        m_changed.notify_all();
    }
    void onLoginFailed(const char *error) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::string("failed:") + error);
        }
        m_changed.notify_all();
    }

    /// Waits (bounded, so a fault cannot hang the suite) until status has been heard
    /// among the events from index `from` on (a later login passes its own start).
    bool waitFor(ZTGSessionStatus status, std::size_t from = 0)
    {
        std::unique_lock lock(m_mutex);
        const std::string wanted = std::to_string(status);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (std::size_t i = from; i < m_events.size(); ++i)
                if (m_events[i] == wanted)
                    return true;
            return false;
        });
    }
    std::vector<std::string> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;                 // guarded by m_mutex
    std::function<void(ZTGSessionStatus)> m_reaction; // guarded by m_mutex
};

/// The events a host should hear, written as the recorder writes them.
inline std::vector<std::string> heard(std::initializer_list<std::string> events) { return events; }
inline std::string status(ZTGSessionStatus value) { return std::to_string(value); }

/// A communicator whose job threads can be refused.
class TestCommunicator final : public ServerCommunicator
{
public:
    using ServerCommunicator::ServerCommunicator;
    std::atomic<bool> refuseJobThreads{false};

protected:
    bool startJob(platform::Thread &job) override
    {
        return !refuseJobThreads.load() && ServerCommunicator::startJob(job);
    }
};

/// The least session: it owns the communicator, holds a reference per login and per job,
/// and logs in only from Disconnected. Sets *destroyed when it is destroyed.
class TestSession final : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    TestSession(UserSessionFactory &factory, std::atomic<int> *destroyed = nullptr) : m_destroyed(destroyed)
    {
        ServerCommunicatorCallbacks callbacks;
        callbacks.mOnSessionOpened = [this](IUserSession *) { return openResult.load(); };
        callbacks.mOnSessionReset = [this] { ++resets; };
        callbacks.mReleaseOnDisconnect = [this] { release(); };
        callbacks.mAddRefOnJobStart = [this] { addRef(); };
        callbacks.mReleaseOnJobEnd = [this] { release(); };
        m_communicator = std::make_unique<TestCommunicator>(std::move(callbacks), factory);
    }
    ~TestSession() override
    {
        m_communicator.reset();
        if (m_destroyed)
            ++*m_destroyed;
    }

    bool login(const char *user, const char *password)
    {
        return startLogin([&] { return m_communicator->login(user, password, "tcp://localhost:1", "Demo"); });
    }
    bool loginWithToken(const char *user, const char *token)
    {
        return startLogin([&] { return m_communicator->loginWithToken(user, token, "tcp://localhost:1", "Demo"); });
    }
    void logout()
    {
        const ZTGSessionStatus now = m_communicator->getSessionStatus();
        if (now != Disconnected && now != SessionLost)
            m_communicator->logout();
    }
    TestCommunicator &communicator() { return *m_communicator; }

    /// As the session object does: only from Disconnected, with one reference for the
    /// login, given back at Disconnected (or at once when the login does not start).
    template <class Start>
    bool startLogin(Start start)
    {
        if (m_communicator->getSessionStatus() != Disconnected)
            return false;
        addRef();
        if (start())
            return true;
        release();
        return false;
    }

    std::atomic<int> openResult{1};
    std::atomic<int> resets{0};

private:
    std::unique_ptr<TestCommunicator> m_communicator;
    std::atomic<int> *m_destroyed;
};

} // namespace ztg::test
