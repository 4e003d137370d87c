#pragma once
// The working part of one client connection, behind UserSession (the IUserSession the
// caller holds). It runs its own I/O thread (an io_context of its own: connects, logs in,
// keeps the link alive with heartbeats, re-connects and re-logs in after a drop, and
// delivers received messages to the message listeners; it polls instead of sleeping for
// the receive-spin window after each message sent or received) and a status thread
// (StatusDispatcher). Both threads hold the core alive, so the UserSession may be released
// on any thread, also inside a callback.
//
// Threads and locks:
//  - everything under "I/O thread state" is touched only on the I/O thread;
//  - m_stateMutex guards the published snapshots (m_station, m_login, m_selected and the
//    kept-alive history), which the public getters read from any thread;
//  - m_facadeMutex guards m_facade (the IUserSession handed to listeners);
//  - m_sendMutex orders the sends of every thread: a send goes out on its caller's thread
//    when nothing waits before it (m_sendTarget, the open link, takes it at once), else it
//    is posted to the I/O thread, which hands it to the link under the same lock;
//  - m_blockingMutex serialises the blocking calls (loadStationDescriptor, open,
//    openWithSession) of caller threads; a caller waits on its PendingCall alone.
// No lock is held while a listener is called. Lock order: m_sendMutex, then the link's own.
#include "transport/ConnectionManagerEx.h"
#include "transport/FrameLink.h"
#include "transport/ListenerSet.h"
#include "transport/OpenOptions.h"
#include "transport/ServerUrl.h"
#include "transport/StatusDispatcher.h"
#include "transport/TrafficSpin.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ztg::transport {

class UserSession;

/// Who a connection is and how it logs in.
struct ConnectionIdentity
{
    ServerUrl url;
    std::string terminal;   // connection name given at creation
    std::string serverName; // "", "PriceServer", "ChartServer"
    std::string user;
    std::string application;
    enum class Credential { Password, Token, None } credential = Credential::None;
    std::string secret; // the password or the token; moved into the core, which wipes it
    /// A companion of a trading connection: the session it joins with "SID=", and the
    /// join key that session's login gave (moved into the core, which wipes it).
    std::string companionOf;
    std::string joinKey;
};

using TextPairs = std::vector<std::pair<std::string, std::string>>;

/// What loadStationDescriptor learnt (immutable once published).
struct StationState
{
    TextPairs loginProperties;
    std::vector<Ref<TradingSessionDesc>> descriptors;
    std::vector<TradingSessionDesc *> descriptorArray; // null-terminated view of descriptors
    std::string salt;
    int iterations = 1;
    std::string nonce;
};

/// What the server said at a successful login (immutable once published).
struct LoginState
{
    std::shared_ptr<const std::string> sessionId;
    std::string resumeKey;
    std::string joinKey; // a secret: never logged, wiped with the state
    int userKind = 0;
    int userId = 0;
    bool tokenSupported = false;
    int companions = 0;
    TextPairs sessionProperties;
    TextPairs connectionProperties;
    std::map<std::string, std::string> extraData;

    LoginState() = default;
    LoginState(const LoginState &) = delete;
    LoginState &operator=(const LoginState &) = delete;
    ~LoginState();
};

class ConnectionCore : public std::enable_shared_from_this<ConnectionCore>
{
public:
    ConnectionCore(ConnectionIdentity identity, ConnectionSettings settings);
    ~ConnectionCore();
    ConnectionCore(const ConnectionCore &) = delete;
    ConnectionCore &operator=(const ConnectionCore &) = delete;

    /// Starts the two threads; call once, right after construction.
    void start();
    void setFacade(UserSession *facade);
    /// The facade is being destroyed: no listener gets it any more, and the core closes.
    void facadeGone();

    // Blocking calls (caller threads, not the I/O thread).
    bool loadStationDescriptor();
    std::string describeFailure();
    bool open(const char *extra);
    bool openWithSession(const char *sessionId, const char *subId, const char *userName);
    /// The join key of this process's connection to sessionId, for a connection that was
    /// not made as its companion; "" otherwise.
    std::string joinKeyFor(const std::string &sessionId);

    // Any thread.
    /// False when not logged in, or when the message would take the send queue over its
    /// bound (sendQueueFull() then tells which).
    bool sendMessage(const IFieldGroup *message);
    /// Whether the last refused send was refused for the send queue's bound.
    bool sendQueueFull() const { return m_lastRefusalForQueue.load(std::memory_order_relaxed); }
    void close();
    /// After close, at finalisation: the connection's threads go to ConnectionThreads to
    /// be joined there, since its owner may never free it (they keep it alive until they
    /// end).
    void handOverThreads();
    void prepareClose();
    void relogin();
    void excludeChannels(int mask);

    const char *sessionId();
    TradingSessionDesc *tradingSession();
    void selectTradingSession(TradingSessionDesc *desc);
    const char *loginProperty(const char *name);
    TradingSessionDesc **tradingSessionDescs();
    int userKind();
    int userId();
    bool tokenSupported();
    int companions();
    const char *sessionProperty(const char *name);
    const char *connectionProperty(const char *name);
    const char *extraLoginData(const char *code, size_t *length);
    /// The join key of the current login (empty before one); for its companions alone.
    std::string joinKey();
    const ConnectionIdentity &identity() const { return m_identity; }
    const ConnectionSettings &connectionSettings() const { return m_settings; }

    ListenerSet<IUserMessageListener> &messageListeners() { return m_messageListeners; }
    ListenerSet<IUserSessionStatusListener> &statusListeners() { return m_statusListeners; }

private:
    struct PendingCall;
    enum class Phase { Idle, Connecting, AwaitStation, Described, AwaitLogin, Open, AwaitResume,
                       ReconnectWait, Failed, Closed };
    enum class Goal { Describe, Open, Reconnect };
    enum class Join { None, BySid, BySession };

    bool runBlocking(const std::function<void(std::shared_ptr<PendingCall>)> &begin, bool throwOnError);
    bool onIoThread() const { return std::this_thread::get_id() == m_ioThreadId; }

    // I/O thread.
    void beginConnect();
    void onResolved(const asio::error_code &ec, asio::ip::tcp::resolver::results_type results);
    void onTcpConnected(std::shared_ptr<asio::ip::tcp::socket> socket, const asio::error_code &ec);
    void onLinkUp(std::shared_ptr<FrameLink> link);
    void onFrame(FrameKind kind, FieldGroup &frame);
    void onControl(FieldGroup &frame, const std::string &type);
    void onLinkClosed(const std::string &reason);
    void onStation(FieldGroup &frame);
    void sendLogin();
    void sendResume();
    void onLoginOk(FieldGroup &frame);
    void onLoginReject(FieldGroup &frame);
    /// The client will not log in (an unsafe demand of the server): fails the login.
    void refuseLogin(const std::string &why);
    void onSessionClosed(FieldGroup &frame);
    void onServerStatus(FieldGroup &frame);
    void connectFailed(const std::string &reason);
    void linkLost(const std::string &reason);
    void scheduleReconnect();
    void reloginFailed(const std::string &reason);
    void startHeartbeat();
    void onHeartbeatTick();
    /// Fails the step under way after limit (default: the TCP time-out) without progress.
    void armStepTimer(const std::string &what, std::optional<std::chrono::milliseconds> limit = std::nullopt);
    /// The bound of each handshake step: the TCP time-out, or the re-login time-out when shorter.
    std::chrono::milliseconds loginStepTimeout() const;
    void dropLink(const std::string &reason);
    void doClose();
    void doRelogin();
    void completeCall(bool ok, std::optional<std::string> error = std::nullopt, int code = -1);
    void deliverMessage(FieldGroup &message);
    void deliverStatus(const SessionStatusReport &report);
    void report(int statusCode, int messageCode, std::string text);
    void sendControl(const FieldGroup &frame);
    void handToLinkLocked(std::string_view frame);
    /// Runs step on the I/O thread while the core lives. The closure holds the core weakly:
    /// one posted after the I/O thread has ended is never run, and a strong reference in
    /// it would keep the core, and its ended thread, unjoined for ever.
    template <class Step>
    void postWhileAlive(Step step)
    {
        asio::post(m_io, [weak = weak_from_this(), step = std::move(step)]() mutable {
            if (const std::shared_ptr<ConnectionCore> self = weak.lock())
                step(*self);
        });
    }
    /// The open link takes sends from any thread, until withdrawn (I/O thread).
    void publishSendTarget();
    void withdrawSendTarget();
    bool canRelogin() const;
    bool passwordMayTravelPlain() const;

    std::string m_secret;                // I/O thread (and construction); wiped at the end
    std::string m_joinKey;               // as m_secret: the key a companion proves
    const ConnectionIdentity m_identity; // without the secret (declared after m_secret)
    const ConnectionSettings m_settings;
    const std::chrono::milliseconds m_tcpTimeout;

    asio::io_context m_io{1}; // run by one thread (the hint spares some locking)
    TrafficSpin m_spin;       // how that thread runs it: awake for a while after traffic
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::thread m_ioThread;
    std::thread::id m_ioThreadId;
    StatusDispatcher m_status;

    ListenerSet<IUserMessageListener> m_messageListeners;
    ListenerSet<IUserSessionStatusListener> m_statusListeners;

    std::mutex m_facadeMutex;
    UserSession *m_facade = nullptr; // guarded by m_facadeMutex

    std::mutex m_blockingMutex;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_closePrepared{false};
    std::atomic<int> m_excludedChannels{0};
    /// Bytes handed to sendMessage and not yet written (posted, or queued in the link).
    const std::shared_ptr<std::atomic<size_t>> m_queuedBytes = std::make_shared<std::atomic<size_t>>(0);
    std::atomic<bool> m_lastRefusalForQueue{false};
    std::mutex m_sendMutex;
    std::shared_ptr<FrameLink> m_sendTarget; // guarded by m_sendMutex

    std::mutex m_stateMutex;
    std::shared_ptr<const StationState> m_station;     // guarded by m_stateMutex
    std::shared_ptr<const LoginState> m_login;         // guarded by m_stateMutex
    Ref<TradingSessionDesc> m_selected;                // guarded by m_stateMutex
    std::vector<std::shared_ptr<const void>> m_history; // guarded by m_stateMutex
    std::vector<Ref<TradingSessionDesc>> m_oldSelections; // guarded by m_stateMutex
    std::string m_describeFailure;                        // guarded by m_stateMutex

    // I/O thread state.
    asio::ip::tcp::resolver m_resolver{m_io};
    asio::steady_timer m_stepTimer{m_io};
    asio::steady_timer m_heartbeatTimer{m_io};
    asio::steady_timer m_reconnectTimer{m_io};
    std::optional<asio::ssl::context> m_tls;
    std::shared_ptr<FrameLink> m_link;
    Phase m_phase = Phase::Idle;
    Goal m_goal = Goal::Describe;
    std::shared_ptr<PendingCall> m_call;
    OpenOptions m_options;
    Join m_join = Join::None;
    std::string m_joinSessionId;
    std::string m_joinSubId;
    std::string m_joinUser;
    std::string m_nonce;
    std::string m_expectedServerSignature; // of the login under way (SCRAM)
    int m_reconnectAttempt = 0;
    int m_reloginAttempt = 0;
    bool m_reloginPending = false;
    bool m_pingOutstanding = false;
    bool m_tunnelled = false; // set while the socket just got through the proxy
    uint64_t m_stepGeneration = 0;
    std::chrono::steady_clock::time_point m_lastReceived;
};

} // namespace ztg::transport
