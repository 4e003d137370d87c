#pragma once
// CMessageListener: receives every message of a login's three connections (trading,
// price feed, chart) and turns it into what the response listeners hear. By message
// type: a pushed update goes to every listener's onTablesUpdates (and advances the
// server clock, which fails the timed requests whose time-out has passed; a walker
// thread does the same twice a second, so a quiet link times out too), an answer to
// onRequestCompleted (or onRequestFailed when it cannot be read or came too late), a
// reject to onRequestFailed. Answers and rejects are matched to the requests registered
// when they were sent, by exact request id, and only from the connection the request
// went out on.
//
// Ownership: reference counted (the communicator's reference, one per subscribed
// connection). It owns the pending-request registry and the response-listener list; the
// connection pointers, the server clock and the timed-request map are not owned (the
// communicator and the session set and clear them).
//
// Threads and locks: onMessage runs on the transport's threads and holds m_dispatchLock
// for the whole handling of one message, so messages are handled one at a time; the
// response listeners are called under it, on a snapshot of the list (outside the list's
// own lock), so they may subscribe, unsubscribe, send or log out. stop() takes
// m_stopLock, then m_dispatchLock, so it returns only after a message being handled on
// another thread is finished (re-entrant: a listener on the same thread may stop it).
// registerRequest runs on sending threads and takes only the registry's lock and, for a
// price or chart request, m_routeLock. m_clockLock guards m_clock (held only to copy it). Lock order:
// m_dispatchLock, then any one of the registry's lock, m_routeLock, m_clockLock and the
// list's lock, each held for its own short operation and never while a listener is
// called. m_stopped and the connection pointers are atomic.
#include "IZTGRequest.h"
#include "IZTGResponseListener.h"
#include "common/ListenerList.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/responses/Response.h"
#include "protocols/responses/UpdateResponseRecycler.h"
#include "session/PendingRequestRegistry.h"
#include "session/PeriodicTicker.h"
#include "session/ServerTimeProvider.h"
#include "session/TimedRequestMap.h"
#include "transport/IUserMessageListener.h"
#include "transport/IUserSession.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace ztg {

struct ReceivedMessageKind;

/// The connection a request goes out on (and the only one whose answer is accepted).
enum class RequestRoute
{
    Trading,
    Price,
    Chart
};

class CMessageListener final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    /// Starts the walker of timed requests (its own thread, twice a second).
    CMessageListener();
    ~CMessageListener() override;

    /// Transport threads. Dropped while stopped; nothing escapes to the transport.
    void onMessage(transport::IUserSession *session, transport::IFieldGroup *message) override;

    /// Before the request leaves: its leaves join the registry, and the route is kept so
    /// that only that connection's answer is accepted. Null is ignored.
    void registerRequest(IZTGRequest *request, RequestRoute route);
    /// Undoes registerRequest for a request that could not be sent.
    void unregisterRequest(IZTGRequest *request, RequestRoute route);
    /// Whether an answer to requestId from session may be matched (and, for a request
    /// routed to the price or chart connection, forgets one such route when it may).
    bool isRequestFromSession(const char *requestId, transport::IUserSession *session);

    /// From now on every message is dropped; waits for one being handled.
    void stop();
    /// Lets messages through again (a login starts).
    void resume();
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire); }

    /// The session has ended (call after stop): every request still pending leaves the
    /// registry and each response listener hears onRequestFailed(id, text) for it, on the
    /// calling thread, outside every lock.
    void failPendingRequests(const char *text);

    /// Tells every response listener, on the calling thread and outside every lock, that
    /// request failed with text (a request that could not be sent); the request leaves
    /// the timed requests, so that its time-out does not report it a second time.
    void notifyRequestFailed(IZTGRequest *request, const std::string &text);

    /// The trading connection is closing: listeners waiting for its answers let go.
    void notifyEndListen(transport::IUserSession *closingSession);

    /// The response listeners (the session subscribes and unsubscribes through it).
    ListenerList<IZTGResponseListener> &responseListeners() { return m_responseListeners; }
    PendingRequestRegistry &registry() { return m_registry; }

    /// The login's server clock and the session's timed requests (both or neither):
    /// without them no server time is read and nothing times out.
    void setServerClock(std::shared_ptr<ServerTimeProvider> provider, TimedRequestMap *timedRequests);
    void clearServerClock() { setServerClock(nullptr, nullptr); }

    void setTradeSession(transport::IUserSession *session) { m_tradeSession.store(session, std::memory_order_release); }
    void setPriceSession(transport::IUserSession *session) { m_priceSession.store(session, std::memory_order_release); }
    void setChartSession(transport::IUserSession *session) { m_chartSession.store(session, std::memory_order_release); }
    transport::IUserSession *getTradeSession() const { return m_tradeSession.load(std::memory_order_acquire); }
    transport::IUserSession *getPriceSession() const { return m_priceSession.load(std::memory_order_acquire); }
    transport::IUserSession *getChartSession() const { return m_chartSession.load(std::memory_order_acquire); }

private:
    struct ServerClock
    {
        std::shared_ptr<ServerTimeProvider> provider;
        TimedRequestMap *timedRequests = nullptr;
        explicit operator bool() const { return provider && timedRequests; }
    };
    using Snapshot = ListenerList<IZTGResponseListener>::Snapshot;

    void dispatch(transport::IUserSession *session, transport::IFieldGroup *message);
    void handleUpdates(transport::IUserSession *session, transport::IFieldGroup *message);
    void handleResponse(transport::IUserSession *session, transport::IFieldGroup *message,
                        const ReceivedMessageKind &kind);
    void handleReject(transport::IUserSession *session, transport::IFieldGroup *message,
                      const ReceivedMessageKind &kind);
    /// The matched pending request of an answer or reject (of kind's type), or null.
    Ref<IZTGRequest> takeAnswered(transport::IUserSession *session, transport::IFieldGroup *message,
                                  const ReceivedMessageKind &kind, std::string &requestId);
    /// Fails every timed request whose time-out has passed at the clock's time.
    void failExpiredRequests(const ServerClock &clock, const Snapshot &listeners);
    /// The time-out of timed reaches the listeners as the failure of requestId.
    void failTimedOut(const Snapshot &listeners, BaseRequest &timed, const char *requestId);
    /// The walker's tick: fails expired timed requests under m_dispatchLock, as a push would.
    void walkTimeouts();
    void notifyFailed(const Snapshot &listeners, const char *requestId, const std::string &text, bool untilStopped);
    ServerClock serverClock() const;
    // Looked up by the id's text as it is: no string is made for a lookup.
    using RequestIds = std::set<std::string, std::less<>>;
    RequestIds *routeIds(RequestRoute route);
    void eraseRoutedLocked(RequestIds &ids, RequestIds::iterator found);

    PendingRequestRegistry m_registry;
    UpdateResponseRecycler m_updateResponses; // used under m_dispatchLock
    ListenerList<IZTGResponseListener> m_responseListeners;

    mutable platform::Mutex m_clockLock;
    ServerClock m_clock; // guarded by m_clockLock

    platform::Mutex m_routeLock;
    RequestIds m_chartRequestIds; // guarded by m_routeLock
    RequestIds m_priceRequestIds; // guarded by m_routeLock
    std::atomic<size_t> m_routedIdCount{0}; // ids in both sets; written under m_routeLock, read without

    std::atomic<transport::IUserSession *> m_tradeSession{nullptr};
    std::atomic<transport::IUserSession *> m_priceSession{nullptr};
    std::atomic<transport::IUserSession *> m_chartSession{nullptr};

    platform::Mutex m_stopLock;
    platform::Mutex m_dispatchLock;
    std::atomic<bool> m_stopped{false};
    std::unique_ptr<PeriodicTicker> m_timeoutWalker; // last: its ticks read the members above
};

} // namespace ztg
