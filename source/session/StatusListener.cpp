/*
 * Sorts each status report by the connection it came from and turns its two codes into calls on
 * the communicator. The trading connection leads: its return clears the reconnecting marks of all
 * three connections, and its loss silences later end reports of the other two. When price or chart
 * fails to log in again, that connection is closed and, for price or a chart that is part of the
 * login, the trading session is told to log in again. The marks carry state from one report to the
 * next, so they must be reset before a new login.
 */
#include "session/StatusListener.h"

#include "session/ServerCommunicator.h"
#include "session/UnansweredRequestTexts.h"

namespace ztg {
namespace {

using transport::ISessionStatus;

bool isDisconnectedWith(int statusCode, int messageCode, int wanted)
{
    return statusCode == ISessionStatus::STATUSCODE_DISCONNECTED && messageCode == wanted;
}

bool isLoggedInAgain(int statusCode, int messageCode)
{
    return statusCode == ISessionStatus::STATUSCODE_LOGGEDIN && messageCode == ISessionStatus::MSGCODE_CONNECTED;
}

} // namespace

void CStatusListener::onSessionStatus(transport::IUserSession *session, transport::ISessionStatus *status)
{
    if (isStopped() || !session || !status)
        return;
    const int statusCode = status->getStatusCode();
    const int messageCode = status->getMessageCode();
    // Identity is pointer equality. The null check above matters here too: a null session would
    // otherwise match a connection that does not exist at the moment.
    if (session == m_communicator->getTradeSession().get())
        onTradeSessionStatus(statusCode, messageCode);
    else if (session == m_communicator->getPriceSession().get())
        onPriceSessionStatus(statusCode, messageCode);
    else if (session == m_communicator->getChartSession().get())
        onChartSessionStatus(statusCode, messageCode);
}

bool CStatusListener::isSessionEnd(int statusCode)
{
    return statusCode == ISessionStatus::STATUSCODE_EXPIRED || statusCode == ISessionStatus::STATUSCODE_SHUTDOWN ||
           statusCode == ISessionStatus::STATUSCODE_FORCED_RELOGIN;
}

void CStatusListener::onTradeSessionStatus(int statusCode, int messageCode)
{
    if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_RECONNETING)) {
        // Comes first so that the id is read as early as possible, before the communicator reacts
        // and before a new login can change it.
        noteSessionIdBeforeReconnect();
        m_communicator->onTradeSessionReconnecting();
        m_tradeReconnecting.store(kSet);
    } else if (isLoggedInAgain(statusCode, messageCode) && isSet(m_tradeReconnecting)) {
        // Reached only when a reconnection was noted, so the connected report of a first login
        // does not trigger a rebuild.
        for (std::atomic<int32_t> *mark : {&m_tradeReconnecting, &m_priceReconnecting, &m_chartReconnecting})
            mark->store(kNotSet);
        // Requests of a replaced session are failed before the rebuild callback runs, so requests
        // sent during the rebuild are not failed with them. After a resume the id is unchanged and
        // the pending requests keep waiting.
        if (sessionWasReplaced())
            m_communicator->getMessageListener().failPendingRequests(kUnansweredAtRelogin);
        const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
        // A copy: the session may be released while it rebuilds.
        const auto reconnected = m_communicator->callbacks().mOnTradeSessionReconnected;
        if (trading && reconnected)
            reconnected(trading.get());
    } else if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_SESSNCLOSED) &&
               isSet(m_tradeReconnecting)) {
        // The transport logs in again by itself; its outcome is the next report.
    } else if (isSessionEnd(statusCode) || statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        // Set before the loss is handled, so that a price or chart end arriving meanwhile is left
        // to this loss.
        m_tradeLost.store(kSet);
        // The exchange returns the old mark: the first report gets -1 and goes on, a second gets 1
        // and stops. The mark is used up even when the status is already SessionLost and nothing
        // is called.
        if (m_tradeLossHandled.exchange(kSet) == kNotSet && m_communicator->getSessionStatus() != SessionLost)
            m_communicator->onSessionLost();
    }
}

void CStatusListener::onPriceSessionStatus(int statusCode, int messageCode)
{
    // The two specific message codes must be tested before the plain DISCONNECTED branch, which
    // swallows all remaining ones.
    if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_RECONNETING)) {
        m_communicator->setSessionStatus(PriceSessionReconnecting);
        m_priceReconnecting.store(kSet);
    } else if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_SESSNCLOSED)) {
        const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
        if (trading && trading->isTokenSupported()) {
            // The price connection logs in again with a token of the trading connection.
            m_communicator->setSessionStatus(PriceSessionReconnecting);
            m_priceReconnecting.store(kSet);
            m_communicator->onPriceSessionLost();
        } else {
            // Without token support the closed connection counts as ended, exactly as for an
            // expired session.
            onPriceSessionEnded();
        }
    } else if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED) {
        // Other disconnections are followed by the report that matters.
    } else if (isLoggedInAgain(statusCode, messageCode)) {
        // Unlike the trading branch, this one does not ask whether the reconnecting mark was set.
        m_priceReconnecting.store(kNotSet);
        m_communicator->onPriceSessionReconnected();
    } else if (isSessionEnd(statusCode)) {
        onPriceSessionEnded();
    } else if (statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        // The price connection is closed before the trading session logs in again. The reference
        // taken in the condition keeps the trading session alive during the call.
        m_communicator->closePriceSession();
        if (const Ref<transport::IUserSession> trading = m_communicator->getTradeSession())
            trading->relogin();
    }
}

void CStatusListener::onChartSessionStatus(int statusCode, int messageCode)
{
    if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_RECONNETING)) {
        m_communicator->onChartSessionReconnecting();
        m_chartReconnecting.store(kSet);
    } else if (isDisconnectedWith(statusCode, messageCode, ISessionStatus::MSGCODE_SESSNCLOSED)) {
        m_communicator->onChartSessionLost();
    } else if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED) {
        // Other disconnections are followed by the report that matters.
    } else if (isLoggedInAgain(statusCode, messageCode)) {
        m_chartReconnecting.store(kNotSet);
        m_communicator->onChartSessionReconnected();
    } else if (isSessionEnd(statusCode)) {
        onChartSessionEnded();
    } else if (statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        m_communicator->closeChartSession();
        // In mode 1 the chart belongs to the login, so the trading session logs in again; in the
        // other modes only the chart status changes and trading goes on undisturbed.
        if (m_communicator->getChartSessionMode() == 1) {
            if (const Ref<transport::IUserSession> trading = m_communicator->getTradeSession())
                trading->relogin();
        } else {
            m_communicator->setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
        }
    }
}

void CStatusListener::noteSessionIdBeforeReconnect()
{
    const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
    const char *id = trading ? trading->getSessionID() : nullptr;
    platform::MutexGuard guard(m_sessionIdMutex);
    // Kept from the first report on: a later one may come after the new login landed.
    if (m_sessionId.empty() && id)
        m_sessionId = id;
}

bool CStatusListener::sessionWasReplaced()
{
    const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
    const char *id = trading ? trading->getSessionID() : nullptr;
    platform::MutexGuard guard(m_sessionIdMutex);
    // With "A" noted, a current id "B" means replaced, and "A" again means resumed. If either id
    // is missing the answer is false, so no request is failed on a guess.
    const bool replaced = id && !m_sessionId.empty() && m_sessionId != id;
    // The current id becomes the one to compare with at the next reconnection, since
    // noteSessionIdBeforeReconnect leaves a non-empty id alone.
    m_sessionId = id ? id : "";
    return replaced;
}

void CStatusListener::onPriceSessionEnded()
{
    m_priceLost.store(kSet);
    if (!isSet(m_tradeLost))
        m_communicator->onPriceSessionLost();
}

void CStatusListener::onChartSessionEnded()
{
    m_chartLost.store(kSet);
    if (!isSet(m_tradeLost))
        m_communicator->onChartSessionLost();
}

void CStatusListener::resetMarks()
{
    // m_stopped is among the marks, so a stopped listener handles reports again after this.
    for (std::atomic<int32_t> *mark : {&m_tradeReconnecting, &m_priceReconnecting, &m_chartReconnecting, &m_stopped,
                                       &m_priceLost, &m_chartLost, &m_tradeLost, &m_tradeLossHandled})
        mark->store(kNotSet, std::memory_order_release);
    platform::MutexGuard guard(m_sessionIdMutex);
    // An id left from the previous login would be kept at the next reconnection. With "A" left
    // over and "B" now open, even a plain resume of "B" would look like a replacement and fail the
    // pending requests.
    m_sessionId.clear();
}

} // namespace ztg
