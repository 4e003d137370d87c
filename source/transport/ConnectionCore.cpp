/*
 * Runs one client connection: it resolves, connects (through a proxy and TLS when set), says
 * hello, logs in, delivers messages, watches for silence and reconnects. This work runs on one I/O
 * thread, where m_phase tells which answer is awaited and m_goal what a failure means: a failed
 * call or another attempt. Blocking calls are posted there and wait for completeCall. Raising
 * m_stepGeneration retires the step timer and the pending connect, tunnel and TLS handlers. Login
 * results, the facade and the send target, which other threads use, each have a mutex.
 */
#include "transport/ConnectionCore.h"

#include "transport/ConnectionRegistry.h"

#include "transport/ConnectionThreads.h"
#include "transport/ControlFrames.h"
#include "transport/GenericException.h"
#include "transport/HttpConnectTunnel.h"
#include "transport/LoginProof.h"
#include "transport/SessionProtocol.h"
#include "transport/TransportLog.h"
#include "transport/UserSession.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <condition_variable>

namespace ztg::transport {

namespace p = protocol;
using Clock = std::chrono::steady_clock;

/// One blocking call of a caller thread, completed by the I/O thread.
struct ConnectionCore::PendingCall
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false; // guarded by mutex (as the fields below)
    bool ok = false;
    std::optional<std::string> error;
    int code = -1;
};

namespace {

// Gives the value of the first pair with this name, or null. The pointer leads into pairs, so it
// is good only while they stay unchanged.
const char *findPair(const TextPairs &pairs, const char *name)
{
    if (!name)
        return nullptr;
    for (const auto &[key, value] : pairs)
        if (key == name)
            return value.c_str();
    return nullptr;
}

std::chrono::milliseconds timeoutOf(const ConnectionSettings &settings)
{
    // Zero or a negative setting stands for 180000 ms, three minutes.
    return std::chrono::milliseconds(settings.tcpTimeoutMs > 0 ? settings.tcpTimeoutMs : 180000);
}

} // namespace

namespace {
// Takes the two secrets out of identity into their own strings, so that the identity the
// connection keeps carries neither. A moved-from string may hold anything, hence the clear calls.
ConnectionIdentity withoutSecrets(ConnectionIdentity identity, std::string &secret, std::string &joinKey)
{
    secret = std::move(identity.secret);
    identity.secret.clear();
    joinKey = std::move(identity.joinKey);
    identity.joinKey.clear();
    return identity;
}
} // namespace

// m_secret and m_joinKey are filled while m_identity is being initialised, so the class must
// declare them before it.
ConnectionCore::ConnectionCore(ConnectionIdentity identity, ConnectionSettings settings)
    : m_identity(withoutSecrets(std::move(identity), m_secret, m_joinKey)), m_settings(std::move(settings)),
      m_tcpTimeout(timeoutOf(m_settings)), m_spin(std::chrono::microseconds(m_settings.receiveSpinMicros))
{
}

ConnectionCore::~ConnectionCore()
{
    // The last reference may go on the I/O thread itself (see start), which cannot join itself;
    // its thread object then goes to ConnectionThreads.
    if (m_ioThread.joinable()) {
        if (onIoThread())
            ConnectionThreads::adopt(std::move(m_ioThread));
        else
            m_ioThread.join();
    }
    wipe(m_secret);
    wipe(m_joinKey);
}

LoginState::~LoginState() { wipe(joinKey); }

void ConnectionCore::start()
{
    // Keeps the I/O context from running out of work while nothing is pending; doClose lets it go.
    m_work.emplace(m_io.get_executor());
    auto self = shared_from_this();
    m_status.start(self, [this](const SessionStatusReport &report) { deliverStatus(report); });
    ConnectionThreads::started();
    // The thread holds a reference of its own for as long as it runs, which is why handlers below
    // can capture a plain this.
    m_ioThread = std::thread([self]() mutable {
        self->m_spin.run(self->m_io);
        self.reset(); // may destroy the core, here
        ConnectionThreads::ended();
    });
    m_ioThreadId = m_ioThread.get_id();
}

void ConnectionCore::setFacade(UserSession *facade)
{
    std::lock_guard lock(m_facadeMutex);
    m_facade = facade;
}

void ConnectionCore::facadeGone()
{
    {
        // Cleared first, so that no delivery begun after this takes a reference to the facade.
        std::lock_guard lock(m_facadeMutex);
        m_facade = nullptr;
    }
    close();
}

// ---- blocking calls -----------------------------------------------------------------

bool ConnectionCore::runBlocking(const std::function<void(std::shared_ptr<PendingCall>)> &begin,
                                 bool throwOnError)
{
    // The I/O thread is the one that completes the call, so waiting here would hold up its own
    // answer.
    if (onIoThread()) {
        transportLog("connection %s: a blocking call on its own I/O thread is refused",
                     m_identity.url.toString().c_str());
        if (throwOnError)
            throw GenericException("The connection cannot log in from inside its own callback.");
        return false;
    }
    // One blocking call at a time: m_call, m_goal and m_options have room for a single request.
    std::lock_guard serialise(m_blockingMutex);
    if (m_closed)
        return false;
    // Shared with the I/O thread, so that a completion that comes after this caller gave up still
    // has an object to write to.
    auto call = std::make_shared<PendingCall>();
    asio::post(m_io, [self = shared_from_this(), call, begin] { begin(call); });
    std::unique_lock lock(call->mutex);
    // The I/O thread bounds every step by the TCP time-out; this wait is a safety net.
    const auto limit = m_tcpTimeout * 4 + std::chrono::seconds(5);
    // With the default time-out of 180 s the wait ends after 4 * 180 + 5 = 725 s.
    if (!call->done.wait_for(lock, limit, [&] { return call->finished; })) {
        lock.unlock();
        postWhileAlive([](ConnectionCore &core) { core.dropLink("the call timed out"); });
        if (throwOnError)
            throw GenericException("The server did not answer in time.");
        return false;
    }
    // A call ended by doClose carries no error, so it returns false without an exception.
    if (call->error && throwOnError)
        throw GenericException(*call->error, call->code);
    return call->ok;
}

bool ConnectionCore::loadStationDescriptor()
{
    {
        std::lock_guard lock(m_stateMutex);
        m_describeFailure.clear();
    }
    return runBlocking(
        [this](std::shared_ptr<PendingCall> call) {
            m_call = std::move(call);
            m_goal = Goal::Describe;
            // An open connection counts as success without a reload. In any other phase the link
            // is dropped and made anew, so that the descriptor is read afresh.
            if (m_phase == Phase::Open) {
                completeCall(true);
                return;
            }
            dropLink("reloading the station descriptor");
            beginConnect();
        },
        false);
}

std::string ConnectionCore::describeFailure()
{
    std::lock_guard lock(m_stateMutex);
    return m_describeFailure;
}

bool ConnectionCore::open(const char *extra)
{
    OpenOptions options = OpenOptions::parse(extra);
    // Looked up on the calling thread and handed over by value; the I/O thread takes it only when
    // the connection has no key yet.
    std::string joinKey = options.sessionId ? joinKeyFor(*options.sessionId) : std::string();
    return runBlocking(
        [this, options, joinKey](std::shared_ptr<PendingCall> call) {
            m_call = std::move(call);
            m_options = options;
            m_join = m_options.sessionId ? Join::BySid : Join::None;
            if (m_join == Join::BySid)
                m_joinSessionId = *m_options.sessionId;
            if (m_joinKey.empty())
                m_joinKey = joinKey;
            m_goal = Goal::Open;
            // A link still up after loadStationDescriptor goes straight to the login, saving a
            // second connect.
            if (m_phase == Phase::Described && m_link && m_link->isOpen())
                sendLogin();
            else if (m_phase == Phase::Open)
                completeCall(true);
            else {
                dropLink("opening");
                beginConnect();
            }
        },
        true);
}

std::string ConnectionCore::joinKeyFor(const std::string &sessionId)
{
    // A companion was given its key at creation. A price-feed or chart connection of its
    // own joins a session that this process logged in to the same server; a trading
    // connection never joins by a session id alone.
    if (!m_identity.companionOf.empty() || m_identity.serverName.empty())
        return {};
    return ConnectionRegistry::instance().joinKeyOf(sessionId, m_identity.url);
}

bool ConnectionCore::openWithSession(const char *sessionId, const char *subId, const char *userName)
{
    // Copied, since null is allowed and the posted closure needs texts of its own.
    std::string sid = sessionId ? sessionId : "";
    std::string sub = subId ? subId : "";
    std::string user = userName ? userName : "";
    std::string joinKey = joinKeyFor(sid);
    return runBlocking(
        [this, sid, sub, user, joinKey](std::shared_ptr<PendingCall> call) {
            m_call = std::move(call);
            m_options = OpenOptions{};
            m_join = Join::BySession;
            if (m_joinKey.empty())
                m_joinKey = joinKey;
            m_joinSessionId = sid;
            m_joinSubId = sub;
            m_joinUser = user;
            m_goal = Goal::Open;
            // Unlike in open(), an already open connection does not count as done: its link is
            // dropped and it logs in anew with the given session.
            if (m_phase == Phase::Described && m_link && m_link->isOpen())
                sendLogin();
            else {
                dropLink("opening");
                beginConnect();
            }
        },
        true);
}

void ConnectionCore::completeCall(bool ok, std::optional<std::string> error, int code)
{
    // Taken out of m_call first, so that a second completion, such as a close after a failure,
    // finds nothing to complete.
    std::shared_ptr<PendingCall> call = std::move(m_call);
    m_call.reset();
    if (!call)
        return;
    {
        std::lock_guard lock(call->mutex);
        call->finished = true;
        call->ok = ok;
        call->error = std::move(error);
        call->code = code;
    }
    // Notified after the lock is let go, so that the woken caller need not wait for it; call keeps
    // the condition variable alive even when that caller has returned.
    call->done.notify_all();
}

// ---- connecting ---------------------------------------------------------------------

void ConnectionCore::beginConnect()
{
    m_phase = Phase::Connecting;
    // This one limit covers resolving, the TCP connect, the proxy tunnel and the TLS handshake;
    // onLinkUp starts the next one.
    armStepTimer("connecting to " + m_identity.url.toString());
    const bool viaProxy = !m_settings.proxyHost.empty();
    // With a proxy it is the proxy's host that is resolved; the server's name goes to the proxy as
    // text in onTcpConnected.
    m_resolver.async_resolve(viaProxy ? m_settings.proxyHost : m_identity.url.host,
                             viaProxy ? std::to_string(m_settings.proxyPort) : m_identity.url.port,
                             [this](const asio::error_code &ec, asio::ip::tcp::resolver::results_type results) {
                                 onResolved(ec, std::move(results));
                             });
}

void ConnectionCore::onResolved(const asio::error_code &ec, asio::ip::tcp::resolver::results_type results)
{
    if (m_phase != Phase::Connecting)
        return;
    if (ec) {
        connectFailed("cannot resolve " + m_identity.url.host + ": " + ec.message());
        return;
    }
    auto socket = std::make_shared<asio::ip::tcp::socket>(m_io);
    const uint64_t generation = m_stepGeneration;
    asio::async_connect(*socket, results,
                        [this, socket, generation](const asio::error_code &error, const asio::ip::tcp::endpoint &) {
                            // By now the step may have timed out or a new attempt begun; the
                            // socket then goes with this handler.
                            if (generation != m_stepGeneration || m_phase != Phase::Connecting)
                                return;
                            onTcpConnected(socket, error);
                        });
}

void ConnectionCore::onTcpConnected(std::shared_ptr<asio::ip::tcp::socket> socket, const asio::error_code &ec)
{
    if (ec) {
        connectFailed("cannot connect to " + m_identity.url.toString() + ": " + ec.message());
        return;
    }
    asio::error_code ignored;
    socket->set_option(asio::ip::tcp::no_delay(true), ignored);
    if (!m_settings.proxyHost.empty() && !m_tunnelled) {
        const uint64_t generation = m_stepGeneration;
        openHttpTunnel(*socket, m_identity.url.host, m_identity.url.port, m_settings.proxyUser,
                       m_settings.proxyPassword, [this, socket, generation](const std::string &error) {
                           if (generation != m_stepGeneration || m_phase != Phase::Connecting)
                               return;
                           if (!error.empty()) {
                               connectFailed(error);
                               return;
                           }
                           // Enters this method again with the flag set, so that it passes over
                           // the tunnel and goes on to TLS or the link. Cleared afterwards, as a
                           // later reconnect needs a tunnel of its own.
                           m_tunnelled = true;
                           onTcpConnected(socket, {});
                           m_tunnelled = false;
                       });
        return;
    }
    if (!m_identity.url.tls) {
        onLinkUp(makeFrameLink(std::move(*socket)));
        return;
    }
    // Made once and kept for later reconnects. A CA error is only logged: the handshake still goes
    // ahead, and peer verification settles whether the server is accepted.
    if (!m_tls) {
        m_tls.emplace(asio::ssl::context::tls_client);
        m_tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        m_tls->set_verify_mode(asio::ssl::verify_peer);
        asio::error_code caError;
        if (!m_settings.caFile.empty())
            m_tls->load_verify_file(m_settings.caFile, caError);
        else
            m_tls->set_default_verify_paths(caError);
        if (caError)
            transportLog("connection %s: CA file '%s' not loaded: %s", m_identity.url.toString().c_str(),
                         m_settings.caFile.c_str(), caError.message().c_str());
    }
    // The handler holds the outer shared pointer, which keeps the stream alive through the
    // handshake; the inner unique_ptr can then be moved into the link.
    auto stream = std::make_shared<std::unique_ptr<TlsStream>>(std::make_unique<TlsStream>(std::move(*socket), *m_tls));
    TlsStream &tls = **stream;
    // Both calls must come before the handshake: the name tells the server which host is wanted,
    // and the callback checks that its certificate names that host.
    SSL_set_tlsext_host_name(tls.native_handle(), m_identity.url.host.c_str());
    tls.set_verify_callback(asio::ssl::host_name_verification(m_identity.url.host));
    const uint64_t generation = m_stepGeneration;
    tls.async_handshake(asio::ssl::stream_base::client, [this, stream, generation](const asio::error_code &error) {
        if (generation != m_stepGeneration || m_phase != Phase::Connecting)
            return;
        if (error) {
            connectFailed("TLS handshake with " + m_identity.url.toString() + " failed: " + error.message());
            return;
        }
        onLinkUp(makeFrameLink(std::move(*stream)));
    });
}

void ConnectionCore::onLinkUp(std::shared_ptr<FrameLink> link)
{
    m_link = std::move(link);
    m_link->setMaxFrameBytes(m_settings.maxFrameBytes);
    m_link->setSendGauge(m_queuedBytes);
    {
        // On a reconnect the link gets the session id of the earlier login before it starts.
        std::lock_guard lock(m_stateMutex);
        if (m_login)
            m_link->setSessionId(m_login->sessionId);
    }
    m_lastReceived = Clock::now();
    m_link->start({[this](FrameKind kind, FieldGroup &frame) { onFrame(kind, frame); },
                   [this](const std::string &reason) { onLinkClosed(reason); },
                   nullptr});
    FieldGroup hello = controlFrame(p::kHello);
    hello.setString(p::kAgent, m_settings.agent.c_str());
    hello.setString(p::kApplication, m_identity.application.c_str());
    hello.setString(p::kClientAddress, m_settings.clientAddress.c_str());
    hello.setString(p::kTerminal, m_identity.terminal.c_str());
    hello.setString(p::kServerName, m_identity.serverName.c_str());
    hello.setString(p::kUser, m_identity.user.c_str());
    sendControl(hello);
    m_phase = Phase::AwaitStation;
    // Arming again raises the generation, which retires the connecting timer.
    armStepTimer("waiting for the station descriptor of " + m_identity.url.toString(), loginStepTimeout());
}

std::chrono::milliseconds ConnectionCore::loginStepTimeout() const
{
    // A server that stalls the handshake (a frame cut short, say) must not hold the login
    // for the whole TCP time-out.
    if (m_settings.reloginTimeoutMs <= 0)
        return m_tcpTimeout;
    // For example, 30000 ms under a time-out of 180000 ms gives 30000; a setting of zero has
    // returned the full 180000 above.
    return std::min(m_tcpTimeout, std::chrono::milliseconds(m_settings.reloginTimeoutMs));
}

void ConnectionCore::armStepTimer(const std::string &what, std::optional<std::chrono::milliseconds> limit)
{
    // expires_after cancels the earlier wait, but that wait's handler may already be queued
    // without an error; the generation catches it.
    const uint64_t generation = ++m_stepGeneration;
    m_stepTimer.expires_after(limit.value_or(m_tcpTimeout));
    m_stepTimer.async_wait([this, generation, what](const asio::error_code &ec) {
        if (ec || generation != m_stepGeneration)
            return;
        const std::string reason = "timed out " + what;
        // The link is closed and let go here, with the time-out as the reason, so that
        // connectFailed finds none to drop.
        if (m_link) {
            m_link->detach();
            m_link->close(reason);
            m_link.reset();
        }
        connectFailed(reason);
    });
}

// ---- frames -------------------------------------------------------------------------

void ConnectionCore::onFrame(FrameKind kind, FieldGroup &frame)
{
    m_spin.noteTraffic();
    m_lastReceived = Clock::now();
    m_pingOutstanding = false;
    if (kind == FrameKind::Message) {
        // Messages that come ahead of a finished login or resume are dropped.
        if (m_phase == Phase::Open)
            deliverMessage(frame);
        m_lastReceived = Clock::now(); // time spent in listeners is not silence of the server
        m_spin.noteTraffic();          // nor is it part of the window that follows
        return;
    }
    const char *type = frame.getString(p::kType);
    if (!type) {
        linkLost("control message without a type from " + m_link->peer());
        return;
    }
    onControl(frame, type);
}

// Each login answer is taken only in the phase that waits for it; a late or unexpected one is
// passed over, as is an unknown type.
void ConnectionCore::onControl(FieldGroup &frame, const std::string &type)
{
    if (type == p::kPing) {
        FieldGroup pong = controlFrame(p::kPong);
        pong.setString(p::kId, frame.getString(p::kId));
        sendControl(pong);
    } else if (type == p::kPong) {
        // Any frame counts as life; nothing more to do.
    } else if (type == p::kStatus) {
        onServerStatus(frame);
    } else if (type == p::kStation && m_phase == Phase::AwaitStation) {
        onStation(frame);
    } else if (type == p::kLoginOk && m_phase == Phase::AwaitLogin) {
        onLoginOk(frame);
    } else if (type == p::kLoginReject && m_phase == Phase::AwaitLogin) {
        onLoginReject(frame);
    } else if (type == p::kResumed && m_phase == Phase::AwaitResume) {
        // Retires the step timer, which would otherwise drop the link that has just resumed.
        ++m_stepGeneration;
        m_phase = Phase::Open;
        m_open = true;
        publishSendTarget();
        m_reconnectAttempt = 0;
        startHeartbeat();
        transportLog("connection %s: session resumed", m_identity.url.toString().c_str());
        report(ISessionStatus::STATUSCODE_LOGGEDIN, ISessionStatus::MSGCODE_CONNECTED, "resumed");
    } else if (type == p::kSessionClosed && m_phase == Phase::AwaitResume) {
        onSessionClosed(frame);
    }
}

void ConnectionCore::onSessionClosed(FieldGroup &frame)
{
    const std::string why = fieldText(frame, p::kText);
    transportLog("connection %s: the server closed the session: %s", m_identity.url.toString().c_str(), why.c_str());
    withdrawSendTarget(); // the link stays, but nothing more is sent until the session is back
    report(ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_SESSNCLOSED, why);
    if (canRelogin()) {
        // The link is still up, so the new login goes out on it with the nonce from this very
        // frame, without a reconnect.
        m_reloginPending = true;
        m_nonce = fieldText(frame, p::kNonce);
        sendLogin();
    } else if (m_identity.serverName.empty() && m_identity.companionOf.empty() && m_join == Join::None) {
        // A connection with a session of its own reports that the re-login failed; the others end
        // with just the disconnect report above.
        reloginFailed(why);
    } else {
        dropLink("session closed");
        ++m_stepGeneration;
        m_phase = Phase::Failed;
    }
}

void ConnectionCore::onServerStatus(FieldGroup &frame)
{
    const std::string code = fieldText(frame, p::kCode);
    const std::string why = fieldText(frame, p::kText);
    // A code other than the two below counts as expired.
    int status = ISessionStatus::STATUSCODE_EXPIRED;
    if (code == p::kStatusShutdown)
        status = ISessionStatus::STATUSCODE_SHUTDOWN;
    else if (code == p::kStatusForcedRelogin)
        status = ISessionStatus::STATUSCODE_FORCED_RELOGIN;
    transportLog("connection %s: the server ended the session (%s): %s", m_identity.url.toString().c_str(),
                 code.c_str(), why.c_str());
    // Read now, since the phase is overwritten below.
    const bool wasOpen = m_phase == Phase::Open;
    dropLink("ended by the server");
    ++m_stepGeneration;
    m_phase = Phase::Failed;
    // A waiting open() gets the server's words as its exception; otherwise the listeners are told,
    // if there was a session to end or to win back.
    if (m_goal == Goal::Open && m_call)
        completeCall(false, why.empty() ? "The server ended the session." : why);
    else if (wasOpen || m_goal == Goal::Reconnect)
        report(status, ISessionStatus::MSGCODE_SESSNCLOSED, why);
}

// ---- losing and re-establishing the link ---------------------------------------------

void ConnectionCore::onLinkClosed(const std::string &reason)
{
    withdrawSendTarget();
    // Let go first, so that dropLink in the calls below finds no link to close.
    m_link.reset();
    transportWarning("connection %s: link closed: %s", m_identity.url.toString().c_str(), reason.c_str());
    switch (m_phase) {
    case Phase::Open:
        linkLost(reason);
        break;
    case Phase::Connecting:
    case Phase::AwaitStation:
    case Phase::AwaitLogin:
    case Phase::AwaitResume:
    case Phase::Described:
        connectFailed(reason);
        break;
    default:
        break;
    }
}

void ConnectionCore::linkLost(const std::string &reason)
{
    if (m_link) // else onLinkClosed has logged it
        transportWarning("connection %s: link lost: %s", m_identity.url.toString().c_str(), reason.c_str());
    dropLink(reason);
    m_open = false;
    ++m_stepGeneration;
    m_heartbeatTimer.cancel();
    // The owner is about to close, so the loss is neither reported nor mended.
    if (m_closePrepared) {
        m_phase = Phase::Failed;
        return;
    }
    report(ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_RECONNETING, reason);
    // From now on a failure counts as one more attempt rather than as the failure of a call, and
    // the counters start over with each loss.
    m_goal = Goal::Reconnect;
    m_reconnectAttempt = 0;
    m_reloginAttempt = 0;
    m_reloginPending = false;
    scheduleReconnect();
}

void ConnectionCore::connectFailed(const std::string &reason)
{
    dropLink(reason);
    ++m_stepGeneration;
    transportWarning("connection %s: %s", m_identity.url.toString().c_str(), reason.c_str());
    switch (m_goal) {
    case Goal::Describe:
        m_phase = Phase::Idle;
        {
            // loadStationDescriptor gives its caller only false, so the reason is kept for
            // describeFailure().
            std::lock_guard lock(m_stateMutex);
            m_describeFailure = reason;
        }
        completeCall(false);
        break;
    case Goal::Open:
        m_phase = Phase::Idle;
        completeCall(false, "Connection to " + m_identity.url.toString() + " failed: " + reason);
        break;
    case Goal::Reconnect:
        // With reconnectAttempts at 3, the first two failures schedule another try and the third
        // gives up. A setting of 0 or less counts as 1, so the first failure ends it.
        if (m_closePrepared) {
            m_phase = Phase::Failed;
        } else if (++m_reconnectAttempt >= std::max(m_settings.reconnectAttempts, 1)) {
            reloginFailed(reason);
        } else {
            scheduleReconnect();
        }
        break;
    }
}

void ConnectionCore::scheduleReconnect()
{
    m_phase = Phase::ReconnectWait;
    const uint64_t generation = ++m_stepGeneration;
    // A negative delay counts as none.
    m_reconnectTimer.expires_after(std::chrono::milliseconds(std::max(m_settings.reconnectDelayMs, 0)));
    m_reconnectTimer.async_wait([this, generation](const asio::error_code &ec) {
        if (ec || generation != m_stepGeneration || m_phase != Phase::ReconnectWait)
            return;
        beginConnect();
    });
}

// Ends the automatic recovery: no further attempt is scheduled, and it takes relogin() or a new
// blocking call to connect again.
void ConnectionCore::reloginFailed(const std::string &reason)
{
    dropLink(reason);
    ++m_stepGeneration;
    m_phase = Phase::Failed;
    transportWarning("connection %s: re-login failed: %s", m_identity.url.toString().c_str(), reason.c_str());
    report(ISessionStatus::STATUSCODE_RELOGIN_FAILED, ISessionStatus::MSGCODE_SESSNCLOSED, reason);
}

// Whether a new login can be made without the owner. It takes a password still at hand and a
// session of its own; a companion or joined connection does not qualify.
bool ConnectionCore::canRelogin() const
{
    return m_identity.credential == ConnectionIdentity::Credential::Password && m_join == Join::None &&
           m_identity.companionOf.empty() && !m_secret.empty();
}

void ConnectionCore::startHeartbeat()
{
    m_pingOutstanding = false;
    m_lastReceived = Clock::now();
    // A quarter of the time-out, held between 5 ms and 5 s: 2000 ms gives 500 ms, and 180000 ms
    // gives 5 s.
    const auto tick = std::clamp(m_tcpTimeout / 4, std::chrono::milliseconds(5), std::chrono::milliseconds(5000));
    m_heartbeatTimer.expires_after(tick);
    m_heartbeatTimer.async_wait([this](const asio::error_code &ec) {
        if (!ec && m_phase == Phase::Open)
            onHeartbeatTick();
    });
}

void ConnectionCore::onHeartbeatTick()
{
    const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastReceived);
    // With a time-out of 180 s, a ping goes out after 60 s of silence and the link is given up at
    // 180 s. One ping serves the whole silence, as the mark stays until a frame comes in. The
    // return leaves the timer unset; startHeartbeat sets it again once a session is back.
    if (silence >= m_tcpTimeout) {
        linkLost("no data from the server for " + std::to_string(silence.count()) + " ms");
        return;
    }
    if (silence >= m_tcpTimeout / 3 && !m_pingOutstanding) {
        FieldGroup ping = controlFrame(p::kPing);
        ping.setString(p::kId, "hb");
        sendControl(ping);
        m_pingOutstanding = true;
    }
    const auto tick = std::clamp(m_tcpTimeout / 4, std::chrono::milliseconds(5), std::chrono::milliseconds(5000));
    m_heartbeatTimer.expires_after(tick);
    m_heartbeatTimer.async_wait([this](const asio::error_code &ec) {
        if (!ec && m_phase == Phase::Open)
            onHeartbeatTick();
    });
}

void ConnectionCore::dropLink(const std::string &reason)
{
    // Comes before the link is closed, so that no caller thread picks it up for a direct send.
    withdrawSendTarget();
    if (!m_link)
        return;
    // m_link is emptied before close(), so that anything called from there finds no link.
    std::shared_ptr<FrameLink> link = std::move(m_link);
    m_link.reset();
    link->detach();
    link->close(reason);
}

void ConnectionCore::sendControl(const FieldGroup &frame)
{
    if (m_link)
        m_link->send(FrameKind::Control, frame);
}

// ---- owner operations ---------------------------------------------------------------

bool ConnectionCore::sendMessage(const IFieldGroup *message)
{
    const FieldGroup *group = asFieldGroup(message);
    if (!group || !m_open) {
        m_lastRefusalForQueue = false;
        return false;
    }
    // Encoded before the lock is taken, so that a large message does not hold up other senders.
    std::string bytes;
    encodeFrame(FrameKind::Message, *group, bytes);
    const size_t size = bytes.size();
    m_spin.noteTraffic(); // its answer, if any, then finds the I/O thread awake
    // Held through the queue check, the direct send and the post, so that messages of caller
    // threads keep the order in which they got the lock.
    std::lock_guard lock(m_sendMutex);
    // With a limit of 1000 and 900 bytes waiting, a frame of 100 still fits and one of 101 is
    // refused.
    if (m_queuedBytes->load() + size > m_settings.maxSendQueueBytes) {
        // Only the first refusal in a row is logged; the next accepted message ends the row.
        if (!m_lastRefusalForQueue.exchange(true))
            transportLog("connection %s: the send queue is full (%zu bytes); messages are refused",
                         m_identity.url.toString().c_str(), m_settings.maxSendQueueBytes);
        return false;
    }
    m_lastRefusalForQueue = false;
    // Nothing waits before it (no posted send, nothing queued in the link): it goes out on
    // this thread. Otherwise it follows the others through the I/O thread.
    if (m_queuedBytes->load() == 0 && m_sendTarget && m_sendTarget->sendNow(bytes))
        return true;
    // This thread may use m_link itself, so nothing is posted, and the link counts what it queues.
    if (onIoThread()) {
        handToLinkLocked(bytes);
        return true;
    }
    // Counted before it is posted, so that the closures waiting on the I/O thread count too.
    m_queuedBytes->fetch_add(size);
    postWhileAlive([bytes = std::move(bytes)](ConnectionCore &core) {
        // One lock spans both steps: a sender that saw the count at zero between them would send
        // directly and overtake this frame.
        std::lock_guard lock(core.m_sendMutex);
        core.m_queuedBytes->fetch_sub(bytes.size()); // the link counts what it queues
        core.handToLinkLocked(bytes);
    });
    return true;
}

// Needs m_sendMutex held, and the I/O thread, which is the one that changes m_link and m_phase. A
// frame whose session has gone since it was posted is dropped.
void ConnectionCore::handToLinkLocked(std::string_view frame)
{
    if (m_link && m_phase == Phase::Open)
        m_link->sendBytes(frame);
}

void ConnectionCore::publishSendTarget()
{
    // Other threads never look at m_link when they send; they use this copy, under the lock.
    std::lock_guard lock(m_sendMutex);
    m_sendTarget = m_link;
}

void ConnectionCore::withdrawSendTarget()
{
    std::shared_ptr<FrameLink> target;
    // Waiting for the lock also means that, once this returns, no caller is still inside sendNow
    // on the withdrawn link.
    std::lock_guard lock(m_sendMutex);
    target.swap(m_sendTarget); // freed after the lock, where no link is touched under it
}

void ConnectionCore::close()
{
    // Only the first call does the work. The flag also stops deliveries that are still going round
    // the listeners.
    if (m_closed.exchange(true))
        return;
    m_open = false;
    m_status.stop();
    asio::post(m_io, [self = shared_from_this()] { self->doClose(); });
}

void ConnectionCore::handOverThreads()
{
    // After this the destructor finds no I/O thread to join. Called on that thread itself, it
    // leaves the thread object for the destructor to pass on.
    if (m_ioThread.joinable() && !onIoThread())
        ConnectionThreads::handOver(std::move(m_ioThread));
    m_status.handOverThread();
}

void ConnectionCore::doClose()
{
    const bool wasOpen = m_phase == Phase::Open;
    // Set before anything is cancelled, so that handlers that still run find no phase they act in.
    m_phase = Phase::Closed;
    withdrawSendTarget(); // nothing follows the logout
    ++m_stepGeneration;
    m_resolver.cancel();
    m_stepTimer.cancel();
    m_heartbeatTimer.cancel();
    m_reconnectTimer.cancel();
    // Frees a caller waiting in runBlocking, which then returns false.
    completeCall(false);
    if (m_link) {
        std::shared_ptr<FrameLink> link = std::move(m_link);
        m_link.reset();
        link->detach();
        if (wasOpen)
            link->send(FrameKind::Control, controlFrame(p::kLogout));
        // A peer that reads nothing must not hold the thread: the logout gets a moment.
        auto linger = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(200));
        link->setCallbacks({nullptr, [linger](const std::string &) { linger->cancel(); }, nullptr});
        // Runs in both cases, as it ignores the error: after 200 ms, or sooner when the link's
        // close callback cancels the timer. It also keeps the link alive until then.
        linger->async_wait([link](const asio::error_code &) { link->close("closed by its owner"); });
        link->closeAfterFlush("closed by its owner");
    }
    // The I/O thread can now end, once the last handlers, such as the linger above, have run.
    m_work.reset();
}

// From here on a lost link is neither reported nor mended, and relogin() has no effect; the link
// itself stays up until close().
void ConnectionCore::prepareClose() { m_closePrepared = true; }

void ConnectionCore::relogin()
{
    if (m_closed)
        return;
    postWhileAlive([](ConnectionCore &core) { core.doRelogin(); });
}

void ConnectionCore::doRelogin()
{
    if (m_phase == Phase::Closed || m_closePrepared)
        return;
    std::shared_ptr<const LoginState> login;
    {
        std::lock_guard lock(m_stateMutex);
        login = m_login;
    }
    // Without an earlier login there is no session to renew.
    if (!login)
        return;
    dropLink("re-login asked for");
    m_open = false;
    m_heartbeatTimer.cancel();
    report(ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_RECONNETING, "re-login asked for");
    m_goal = Goal::Reconnect;
    m_reconnectAttempt = 0;
    m_reloginAttempt = 0;
    m_reloginPending = false;
    // Connects at once, without the delay of scheduleReconnect; if this fails, connectFailed goes
    // on with the usual attempts.
    beginConnect();
}

void ConnectionCore::excludeChannels(int mask)
{
    // Exclusions add up: 1 followed by 4 sends the whole mask 5, not just the new bit.
    m_excludedChannels |= mask;
    postWhileAlive([](ConnectionCore &core) {
        if (core.m_phase != Phase::Open)
            return; // sent with the next login or resume
        FieldGroup exclude = controlFrame(p::kExclude);
        exclude.setInt(p::kMask, core.m_excludedChannels.load());
        core.sendControl(exclude);
    });
}

// ---- delivery -----------------------------------------------------------------------

void ConnectionCore::deliverMessage(FieldGroup &message)
{
    Ref<UserSession> facade;
    {
        // The reference is taken under the lock, so that facadeGone cannot clear the pointer
        // between the test and the count. Without a facade the message is dropped.
        std::lock_guard lock(m_facadeMutex);
        if (m_facade && m_facade->tryAddRef())
            facade = Ref<UserSession>::adopt(m_facade);
    }
    if (!facade)
        return;
    // The facade lock is no longer held, so a listener may call back into the connection. m_closed
    // is read before each listener, as the one before may have closed it.
    m_messageListeners.forEach([&](IUserMessageListener *listener) {
        if (!m_closed)
            listener->onMessage(facade.get(), &message);
    });
}

void ConnectionCore::deliverStatus(const SessionStatusReport &report)
{
    Ref<UserSession> facade;
    {
        std::lock_guard lock(m_facadeMutex);
        if (m_facade && m_facade->tryAddRef())
            facade = Ref<UserSession>::adopt(m_facade);
    }
    if (!facade)
        return;
    // Listeners get a pointer they can write through; one copy serves them all, and the posted
    // report stays as it was.
    SessionStatusReport copy = report;
    m_statusListeners.forEach([&](IUserSessionStatusListener *listener) {
        if (!m_closed)
            listener->onSessionStatus(facade.get(), &copy);
    });
}

void ConnectionCore::report(int statusCode, int messageCode, std::string text)
{
    if (!m_closed)
        m_status.post(statusCode, messageCode, std::move(text));
}

// ---- published state ----------------------------------------------------------------

std::string ConnectionCore::joinKey()
{
    // Given out as a copy, unlike the session id below, so it stays good when m_login is replaced.
    std::lock_guard lock(m_stateMutex);
    return m_login ? m_login->joinKey : std::string();
}

const char *ConnectionCore::sessionId()
{
    std::lock_guard lock(m_stateMutex);
    // The text belongs to the login state and is read after the lock is gone, so it is good only
    // while that state's id lives.
    return m_login ? m_login->sessionId->c_str() : nullptr;
}

TradingSessionDesc *ConnectionCore::tradingSession()
{
    std::lock_guard lock(m_stateMutex);
    // The owner's choice comes first, then the station's first descriptor; null when there is
    // neither.
    if (m_selected)
        return m_selected.get();
    if (m_station && !m_station->descriptors.empty())
        return m_station->descriptors.front().get();
    return nullptr;
}

void ConnectionCore::selectTradingSession(TradingSessionDesc *desc)
{
    Ref<TradingSessionDesc> copy = desc ? desc->copy() : nullptr;
    std::lock_guard lock(m_stateMutex);
    // Earlier selections are kept, since tradingSession() hands out plain pointers that callers
    // may still hold. A null desc clears the choice, which brings back the station's first
    // descriptor.
    if (m_selected)
        m_oldSelections.push_back(m_selected);
    m_selected = std::move(copy);
}

const char *ConnectionCore::loginProperty(const char *name)
{
    std::lock_guard lock(m_stateMutex);
    return m_station ? findPair(m_station->loginProperties, name) : nullptr;
}

TradingSessionDesc **ConnectionCore::tradingSessionDescs()
{
    // Before a station is known, callers get an array that holds just a null entry, so the result
    // itself is not null.
    static TradingSessionDesc *none[] = {nullptr};
    std::lock_guard lock(m_stateMutex);
    return m_station ? const_cast<TradingSessionDesc **>(m_station->descriptorArray.data()) : none;
}

int ConnectionCore::userKind()
{
    std::lock_guard lock(m_stateMutex);
    // Zero before a login, as in userId() and companions().
    return m_login ? m_login->userKind : 0;
}

int ConnectionCore::userId()
{
    std::lock_guard lock(m_stateMutex);
    return m_login ? m_login->userId : 0;
}

bool ConnectionCore::tokenSupported()
{
    std::lock_guard lock(m_stateMutex);
    return m_login && m_login->tokenSupported;
}

int ConnectionCore::companions()
{
    std::lock_guard lock(m_stateMutex);
    return m_login ? m_login->companions : 0;
}

const char *ConnectionCore::sessionProperty(const char *name)
{
    std::lock_guard lock(m_stateMutex);
    return m_login ? findPair(m_login->sessionProperties, name) : nullptr;
}

const char *ConnectionCore::connectionProperty(const char *name)
{
    std::lock_guard lock(m_stateMutex);
    return m_login ? findPair(m_login->connectionProperties, name) : nullptr;
}

const char *ConnectionCore::extraLoginData(const char *code, size_t *length)
{
    std::lock_guard lock(m_stateMutex);
    if (!m_login || !code)
        return nullptr;
    const auto it = m_login->extraData.find(code);
    if (it == m_login->extraData.end())
        return nullptr;
    // The size lets a caller read data with zero bytes inside; when the result is null, length is
    // left untouched.
    if (length)
        *length = it->second.size();
    return it->second.c_str();
}

} // namespace ztg::transport
