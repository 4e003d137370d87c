/*
 * Routes each received message by its type's table row to the update, answer or reject handling,
 * all under one dispatch lock. An answer or reject first has its connection checked, then takes
 * its request out of the registry, so whoever takes a request is the one that reports it.
 * Time-outs are found from two sides, by pushes that advance the server clock and by the walker
 * thread, and both end in failExpiredRequests. A request must be registered before it is sent, and
 * stop() must come before failPendingRequests.
 */
#include "session/MessageListener.h"

#include "common/Logging.h"
#include "common/MessageCatalogue.h"
#include "common/logging/LogLayouts.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/requests/BaseRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/responses/ResponseCreation.h"
#include "protocols/messages/ReceivedMessageKinds.h"
#include "tables/IEndListenCallback.h"
#include "transport/IFixDefs.h"

#include <utility>

namespace ztg {
namespace {

/// The time-out text of request, naming requestId (its own by default).
std::string timeoutText(BaseRequest &request, const char *requestId = nullptr)
{
    return formatRequestTimeout(static_cast<int64_t>(request.timeout().getTimeoutMs()),
                                static_cast<int64_t>(request.timeout().getElapsedMs()),
                                requestId ? requestId : request.getRequestID());
}

} // namespace

namespace {
/// How often the timed requests are walked without a push.
constexpr std::chrono::milliseconds kTimeoutWalkPeriod{500};
} // namespace

CMessageListener::CMessageListener()
    : m_timeoutWalker(std::make_unique<PeriodicTicker>(kTimeoutWalkPeriod, [this] { walkTimeouts(); }))
{
}

CMessageListener::~CMessageListener()
{
    m_timeoutWalker.reset(); // before anything it reads goes
    m_tradeSession.store(nullptr);
    m_priceSession.store(nullptr);
    m_chartSession.store(nullptr);
}

// ---- Receiving ------------------------------------------------------------------------

void CMessageListener::onMessage(transport::IUserSession *session, transport::IFieldGroup *message)
{
    // The lock comes before the stopped check: a message that waited here while stop() ran then
    // sees the flag and is dropped.
    platform::MutexGuard dispatchGuard(m_dispatchLock);
    if (isStopped())
        return;
    try {
        dispatch(session, message);
    } catch (...) {
        // The transport's thread must go on; the message is given up.
        writeLogRecord(LogChannel::Common, kInfoLogLevel, "MessageListener: unhandling exception occured",
                       {"source\\session\\MessageListener", 108});
    }
}

void CMessageListener::dispatch(transport::IUserSession *session, transport::IFieldGroup *message)
{
    // The type's row is found once: the request id and the object are read through it.
    const ReceivedMessageKind *kind =
        message ? findReceivedMessageKind(message->getString(transport::IFixDefs::FLDTAG_MSGTYPE)) : nullptr;
    if (!kind)
        return;
    switch (kind->messageClass) {
    case MessageClass::Updates:
        handleUpdates(session, message);
        break;
    case MessageClass::Response:
        handleResponse(session, message, *kind);
        break;
    case MessageClass::Reject:
        handleReject(session, message, *kind);
        break;
    case MessageClass::Ignored:
        break;
    }
}

void CMessageListener::handleUpdates(transport::IUserSession *session, transport::IFieldGroup *message)
{
    // The chart connection's pushes are not table updates.
    if (!session || (session != getTradeSession() && session != getPriceSession()))
        return;
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    const Ref<Response> response = m_updateResponses.responseOf(message);
    // The order matters: the push first advances the server clock, then requests are judged
    // against the new time, and only then do listeners hear the update. Expiry is checked even
    // when the message gave no response.
    const ServerClock clock = serverClock();
    if (clock.provider && response)
        clock.provider->onResponse(response.get(), session);
    if (clock)
        failExpiredRequests(clock, listeners);
    if (clock.provider)
        logUpdate(response.get(), clock.provider->getResponseReaderFactory());
    if (!response)
        return;
    for (const Ref<IZTGResponseListener> &listener : listeners) {
        // Checked again before each listener, because the previous one may have logged out from
        // inside its callback.
        if (isStopped())
            break;
        listener->onTablesUpdates(response.get());
    }
}

void CMessageListener::handleResponse(transport::IUserSession *session, transport::IFieldGroup *message,
                                      const ReceivedMessageKind &kind)
{
    std::string requestId;
    // From here on the request is out of the registry, so this method must report its outcome
    // itself; no later time-out or session end will find it there.
    const Ref<IZTGRequest> request = takeAnswered(session, message, kind, requestId);
    if (!request)
        return;
    std::string errorText;
    Ref<Response> response;
    if (const Ref<AFixObject> object = Ref<AFixObject>::adopt(createFromKind(&kind, message)))
        response = createResponseForRequest(request.get(), errorText, object.get());
    if (const ServerClock clock = serverClock()) {
        BaseRequest *timed = ownRequest(request.get());
        // The walker ticks every 500 ms, so an answer arriving 200 ms after the expiry can still
        // find its request pending. This test makes such an answer fail just as the walker would
        // have failed it. A request for which ownRequest gives null has no time-out to check.
        if (timed && timed->timeout().isExpired(clock.provider->currentServerTime())) {
            response = nullptr; // too late: the time-out is what the host hears
            errorText = timeoutText(*timed);
        }
        clock.timedRequests->erase(request.get());
        logResponse(response.get(), clock.provider->getResponseReaderFactory(), requestId.c_str(), errorText.c_str());
    }
    Snapshot listeners;
    // The snapshot holds references, so a listener that unsubscribes during the loop stays alive
    // until the loop is done.
    m_responseListeners.getSnapshot(listeners);
    for (const Ref<IZTGResponseListener> &listener : listeners) {
        if (isStopped())
            break;
        // A null response is the one sign of failure, whether the message could not be turned into
        // a response or came too late.
        if (response)
            listener->onRequestCompleted(requestId.c_str(), response.get());
        else
            listener->onRequestFailed(requestId.c_str(), errorText.c_str());
    }
}

void CMessageListener::handleReject(transport::IUserSession *session, transport::IFieldGroup *message,
                                    const ReceivedMessageKind &kind)
{
    std::string requestId;
    const Ref<IZTGRequest> request = takeAnswered(session, message, kind, requestId);
    if (!request)
        return;
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(createFromKind(&kind, message));
    const std::string errorText = getRejectText(object.get());
    // If it stayed among the timed requests, a rejected request could be reported a second time
    // when its time-out passes.
    if (const ServerClock clock = serverClock())
        clock.timedRequests->erase(request.get());
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    logRejectResponse(requestId.c_str(), errorText.c_str());
    notifyFailed(listeners, requestId.c_str(), errorText, true);
}

Ref<IZTGRequest> CMessageListener::takeAnswered(transport::IUserSession *session, transport::IFieldGroup *message,
                                                const ReceivedMessageKind &kind, std::string &requestId)
{
    const char *id = requestIdOf(&kind, message);
    // The connection check stands last because it forgets the route when it succeeds. A refused
    // message leaves the registry untouched, so the request still waits for the answer from its
    // own connection.
    if (!id || !*id || !isRequestFromSession(id, session))
        return nullptr;
    requestId = id;
    return m_registry.take(id);
}

void CMessageListener::failExpiredRequests(const ServerClock &clock, const Snapshot &listeners)
{
    // takeExpired removes what it returns, so an expired request is handled in one pass only, by a
    // push or by the walker.
    for (const Ref<BaseRequest> &request : clock.timedRequests->takeExpired(clock.provider->currentServerTime())) {
        // Takes the requests still without an answer out of the registry, so a late answer matches
        // nothing. For a batch of three with one answered, two are left: a nested batch then fails
        // twice, once under each leaf's id, while another batch fails once under its own id.
        const std::vector<Ref<IZTGRequest>> unanswered = m_registry.takeLeaves(request.get());
        // A batch whose children were all answered has been heard of child by child. Any
        // other request ends here, registered or not (an empty id is never registered).
        if (unanswered.empty() && request->getChildrenCount() > 0)
            continue;
        if (isNestedBatch(request.get())) {
            // Every nested load shares the container's id: its unanswered requests fail by
            // their own ids, so that another nested load pending at once is not failed.
            for (const Ref<IZTGRequest> &leaf : unanswered)
                failTimedOut(listeners, *request, leaf->getRequestID());
            continue;
        }
        failTimedOut(listeners, *request, request->getRequestID());
    }
}

void CMessageListener::failTimedOut(const Snapshot &listeners, BaseRequest &timed, const char *requestId)
{
    // The times in the text come from the timed request, even when requestId names one of its
    // leaves.
    const std::string text = timeoutText(timed, requestId);
    logResponse(nullptr, nullptr, requestId, text.c_str());
    // Told to all listeners even if one of them stops the session: the request has already left
    // the registry and the timed requests, so nothing else would report it.
    notifyFailed(listeners, requestId, text, false);
}

void CMessageListener::walkTimeouts()
{
    // Shares the lock with onMessage, so a tick and a push cannot call the listeners at the same
    // time.
    platform::MutexGuard dispatchGuard(m_dispatchLock);
    if (isStopped())
        return;
    const ServerClock clock = serverClock();
    if (!clock)
        return;
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    failExpiredRequests(clock, listeners);
}

void CMessageListener::notifyFailed(const Snapshot &listeners, const char *requestId, const std::string &text,
                                    bool untilStopped)
{
    // Rejects pass untilStopped as true. Time-outs, send failures and the end of a session pass
    // false; the last of these runs after stop(), so with true no listener would hear it.
    for (const Ref<IZTGResponseListener> &listener : listeners) {
        if (untilStopped && isStopped())
            break;
        listener->onRequestFailed(requestId, text.c_str());
    }
}

// ---- Registering and matching ---------------------------------------------------------

CMessageListener::RequestIds *CMessageListener::routeIds(RequestRoute route)
{
    switch (route) {
    case RequestRoute::Chart:
        return &m_chartRequestIds;
    case RequestRoute::Price:
        return &m_priceRequestIds;
    case RequestRoute::Trading:
        break;
    }
    return nullptr;
}

void CMessageListener::registerRequest(IZTGRequest *request, RequestRoute route)
{
    if (!request)
        return;
    m_registry.add(request);
    RequestIds *ids = routeIds(route);
    if (!ids) // the trading route keeps no ids: its answers come from the trading connection
        return;
    platform::MutexGuard guard(m_routeLock);
    // Counted only when the id is new, so the counter equals the sizes of both sets together.
    // Registering one id twice adds 1, and its single erase takes 1 off.
    if (ids->insert(request->getRequestID()).second)
        m_routedIdCount.fetch_add(1);
}

void CMessageListener::unregisterRequest(IZTGRequest *request, RequestRoute route)
{
    if (!request)
        return;
    m_registry.remove(request);
    RequestIds *ids = routeIds(route);
    if (!ids)
        return;
    platform::MutexGuard guard(m_routeLock);
    // The id may already be gone because an answer used it up. Without this test the unsigned
    // counter could drop below zero and wrap, and the shortcut for no pending routes would stop
    // working.
    if (const auto found = ids->find(std::string_view(request->getRequestID())); found != ids->end())
        eraseRoutedLocked(*ids, found);
}

void CMessageListener::eraseRoutedLocked(RequestIds &ids, RequestIds::iterator found)
{
    // The caller holds m_routeLock and passes a valid iterator; the set and the counter change
    // together under that lock.
    ids.erase(found);
    m_routedIdCount.fetch_sub(1);
}

bool CMessageListener::isRequestFromSession(const char *requestId, transport::IUserSession *session)
{
    if (!requestId || !session)
        return false;
    // A request is registered before it is sent: with no price or chart id pending, none
    // of them can be this answer's.
    if (m_routedIdCount.load() == 0)
        return session == getTradeSession();
    const std::string_view id = requestId;
    platform::MutexGuard guard(m_routeLock);
    const std::pair<RequestIds *, transport::IUserSession *> routes[] = {
        {&m_chartRequestIds, getChartSession()}, {&m_priceRequestIds, getPriceSession()}};
    // The first set that holds the id decides, with chart before price; the trading connection is
    // considered only when neither holds it.
    for (const auto &[ids, connection] : routes) {
        const auto found = ids->find(id);
        if (found == ids->end())
            continue;
        // The route is kept on a mismatch, so the right connection can still deliver the answer.
        if (session != connection)
            return false;
        // The route is used up by the match. A repeat of the same answer from the price or chart
        // connection then falls through to the trading test and is refused.
        eraseRoutedLocked(*ids, found);
        return true;
    }
    return session == getTradeSession();
}

// ---- Lifecycle --------------------------------------------------------------------------

void CMessageListener::stop()
{
    {
        platform::MutexGuard guard(m_stopLock);
        // Set before waiting, so that a listener loop running on another thread leaves at its next
        // check instead of going through the whole list.
        m_stopped.store(true, std::memory_order_release);
    }
    // Taking the dispatch lock waits for a message being handled on another thread.
    platform::MutexGuard dispatch(m_dispatchLock);
    // Set once more because a resume() during the wait for the dispatch lock may have cleared the
    // flag.
    m_stopped.store(true, std::memory_order_release);
}

void CMessageListener::resume()
{
    platform::MutexGuard guard(m_stopLock);
    m_stopped.store(false, std::memory_order_release);
}

void CMessageListener::failPendingRequests(const char *text)
{
    // Emptied before anyone is told, so a request sent by a listener from its callback is not
    // swept up in this round.
    const std::vector<Ref<IZTGRequest>> unanswered = m_registry.takeAll();
    {
        // Both sets and the counter are reset under one lock, and before the early return below,
        // so no route of the ended session is left to claim an id in the next one.
        platform::MutexGuard guard(m_routeLock);
        m_chartRequestIds.clear();
        m_priceRequestIds.clear();
        m_routedIdCount.store(0);
    }
    if (unanswered.empty())
        return;
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    // A null text becomes an empty one, since a std::string must not be built from a null pointer.
    const std::string reason = text ? text : "";
    for (const Ref<IZTGRequest> &request : unanswered)
        notifyFailed(listeners, request->getRequestID(), reason, false);
}

void CMessageListener::notifyRequestFailed(IZTGRequest *request, const std::string &text)
{
    // The registry is not touched here; taking the unsent request out of it is the work of
    // unregisterRequest.
    if (!request)
        return;
    // Its failure is told now: its time-out must not tell it again.
    if (const ServerClock clock = serverClock())
        clock.timedRequests->erase(request);
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    notifyFailed(listeners, request->getRequestID(), text, false);
}

void CMessageListener::notifyEndListen(transport::IUserSession *)
{
    Snapshot listeners;
    m_responseListeners.getSnapshot(listeners);
    for (const Ref<IZTGResponseListener> &listener : listeners)
        // A host listener may also take the end-of-listening call.
        if (auto *waiting = dynamic_cast<IEndListenCallback *>(listener.get()))
            waiting->endListen();
}

void CMessageListener::setServerClock(std::shared_ptr<ServerTimeProvider> provider, TimedRequestMap *timedRequests)
{
    ServerClock previous; // the provider may go with the last copy, outside the lock
    platform::MutexGuard guard(m_clockLock);
    // Since previous is declared before the guard, it is destroyed after the guard has unlocked.
    // Swapping the two declarations would run the old provider's destructor under m_clockLock.
    previous = std::exchange(m_clock, ServerClock{std::move(provider), timedRequests});
}

CMessageListener::ServerClock CMessageListener::serverClock() const
{
    // The copy keeps the provider alive for the caller even if the clock is cleared meanwhile; the
    // timed-request map is a plain pointer and is not kept alive by it.
    platform::MutexGuard guard(m_clockLock);
    return m_clock;
}

} // namespace ztg
