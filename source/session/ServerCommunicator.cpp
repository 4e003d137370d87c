/*
 * Drives a login from its start to its end and keeps what belongs to it: the connections, the
 * login data, the jobs and the statuses. A login or logout first claims the internal status under
 * the transition mutex, stores the public status and its job there, then gives the mutex back,
 * tells the host and starts the job's thread. The references to connections and login data sit
 * behind the state mutex and are swapped out under it, so that closing and releasing happen
 * without it. Host callbacks that release this object may destroy it, so they come last on their
 * path.
 */
#include "session/ServerCommunicator.h"

#include "common/Logging.h"
#include "session/LoginJob.h"
#include "session/LogoutJob.h"
#include "session/SSOSessionRelogger.h"
#include "session/SeparateSessionLoginJob.h"
#include "session/UnansweredRequestTexts.h"
#include "transport/ConnectionManagerEx.h"

#include <cerrno>
#include <cstdint>
#include <utility>

namespace ztg {
namespace {

constexpr const char *kLoginJobNotStarted = "The login could not be started.";

// Keeps a null text away from the %s of the log calls.
const char *textOf(const char *text) { return text ? text : ""; }

} // namespace

ServerCommunicator::ServerCommunicator(ServerCommunicatorCallbacks callbacks, UserSessionFactory &connections)
    : m_callbacks(std::move(callbacks)), m_connections(connections), m_statuses(this),
      m_maxPendingRequests(static_cast<size_t>(transport::ConnectionManagerEx::getMaxPendingRequests()))
{
    logDebug("\nServerCommunicator(%d)::ServerCommunicator()", id());
    m_messageListener = makeRef<CMessageListener>();
    // Given this object's address, which is why the destructor has to stop it.
    m_statusListener = makeRef<CStatusListener>(this);
    m_preListener = makeRef<PreEventResponseListener>();
    m_messageListener->responseListeners().add(m_preListener.get()); // before any of the host
    logDebug("\nServerCommunicator(%d)::ServerCommunicator - end", id());
}

ServerCommunicator::~ServerCommunicator()
{
    logDebug("\nServerCommunicator(%d)::~ServerCommunicator()", id());
    m_statuses.changeInternalTradeSessionStatusIfNotEqual();
    const ZTGSessionStatus status = getSessionStatus();
    // A communicator destroyed while still logged in announces Disconnecting first; one already
    // disconnected or on its way there is not announced again.
    if (status != Disconnected && status != Disconnecting)
        changeSessionStatus(Disconnecting);

    // A login job whose host callback destroys us goes on without us.
    if (std::shared_ptr<LoginJob> job = getLoginJob(); job && job->getHandle().isCurrentThread())
        job->cutOff();
    destroyReloggers(); // before the jobs: none re-logs a connection in behind the closing
    // The jobs use this object through a plain pointer, so they must have ended before its members
    // go.
    waitAndDeleteAllSessionsLoginJobs();
    destroyReloggers(); // those the jobs' failures started meanwhile
    m_messageListener->responseListeners().remove(m_preListener.get());
    // The listener is reference counted and knows this object by address, so a holder elsewhere
    // could keep it longer than the object itself.
    m_statusListener->stop();

    if (getSessionStatus() != Disconnected)
        m_statuses.storeSessionStatus(Disconnected);
    m_statuses.setInternalTradeSessionStatus(InternalDisconnected);
    logDebug("\nServerCommunicator(%d)::~ServerCommunicator - end", id());
}

// The object's address cut down to an int, used to tell the instances apart in the log.
int ServerCommunicator::id() const { return static_cast<int>(reinterpret_cast<std::intptr_t>(this)); }

void ServerCommunicator::setPriceUpdateMode(int mode)
{
    platform::MutexGuard guard(m_priceUpdateModeMutex);
    m_priceUpdateMode = mode;
}

int ServerCommunicator::getPriceUpdateMode()
{
    platform::MutexGuard guard(m_priceUpdateModeMutex);
    return m_priceUpdateMode;
}

// ---- Login and logout -----------------------------------------------------------------

bool ServerCommunicator::login(const char *user, const char *password, const char *url, const char *connection)
{
    logDebug("\nServerCommunicator(%d)::login %s %s ", id(), textOf(user), textOf(connection));
    const bool started = beginLogin(makeRef<LoginData>(user, url, password, connection, kLoginExtraOptions, ""));
    logDebug("\nServerCommunicator(%d)::login - end", id());
    return started;
}

bool ServerCommunicator::loginWithToken(const char *user, const char *token, const char *url, const char *connection)
{
    logDebug("\nServerCommunicator(%d)::login %s %s ", id(), textOf(user), textOf(connection));
    // A logout still ending would otherwise refuse this login or report its Disconnected
    // after this login's Connecting.
    waitForLogoutJob();
    const bool started = beginLogin(makeRef<LoginData>(user, url, "", connection, kLoginExtraOptions, token));
    logDebug("\nServerCommunicator(%d)::login - end", id());
    return started;
}

// Claims the login, or returns false with nothing changed unless the internal status is
// InternalDisconnected: a second login during the first one's InternalConnecting is refused. True
// means only that the login was taken on. A job that cannot start is reported through
// onLoginFailed, and the result is still true.
bool ServerCommunicator::beginLogin(Ref<LoginData> loginData)
{
    std::shared_ptr<LoginJob> previousJob; // destroyed after every lock is given back
    bool announceConnecting = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalDisconnected, InternalConnecting))
            return false;
        // Undoes the stop that closing the previous session or losing it put on the message
        // listener.
        m_messageListener->resume();
        {
            platform::MutexGuard state(m_stateMutex);
            m_loginData = loginData;
        }
        // These marks belong to one login. They are reset while the transition mutex is held and
        // before the job exists, so the new job cannot meet the previous login's values.
        m_statusListener->resetMarks();
        m_transitionInProgress = false;
        m_sideStartsUnderWay = false;
        m_priceLoginStarted.store(false);
        m_chartLoginStarted.store(false);
        m_completionStatus.store(Connected);
        // Locks the transition mutex a second time on this thread, so that mutex has to allow
        // nested locking. The result is kept because the host is told only after the mutex is
        // given back.
        announceConnecting = storeStatusIfChanged(Connecting);
        // The job exists before a logout can see this login, so a logout always waits for it.
        if (m_callbacks.mAddRefOnJobStart)
            m_callbacks.mAddRefOnJobStart();
        platform::MutexGuard jobs(m_loginJobMutex);
        logDebug("\nServerCommunicator(%d)::loginImpl", id());
        previousJob = std::exchange(m_loginJob, std::make_shared<LoginJob>(std::move(loginData), this));
        logDebug("\nServerCommunicator(%d)::loginImpl - 1", id());
    }
    if (announceConnecting)
        announce(Connecting, ChartRule::Skip);
    loginImpl();
    return true;
}

void ServerCommunicator::loginImpl()
{
    // A reference of its own keeps the job alive through the start even if m_loginJob is replaced
    // meanwhile.
    std::shared_ptr<LoginJob> job = getLoginJob();
    // Once the job runs, the host may release us from its callbacks: nothing of this
    // object is touched after a successful start.
    const int self = id();
    logDebug("\nServerCommunicator(%d)::loginImpl - 2", self);
    if (!startJob(*job)) {
        logDebug("\nServerCommunicator(%d)::loginImpl : start() - fail", id());
        // The thread that would have set this event never ran, so it is set here; otherwise a wait
        // for this job would not end.
        job->endEvent().set();
        onLoginFailed(transport::GenericException(kLoginJobNotStarted));
        if (m_callbacks.mReleaseOnJobEnd)
            invokeCallback(m_callbacks.mReleaseOnJobEnd); // the last step: it may destroy us
        return;
    }
    logDebug("\nServerCommunicator(%d)::loginImpl - end", self);
}

// Claims the disconnect in the same way as a login is claimed. If the internal status does not
// allow the change, the call ends without a job or a notice.
void ServerCommunicator::logout()
{
    logDebug("\nServerCommunicator(%d)::logout", id());
    std::shared_ptr<LogoutJob> previousJob; // destroyed after every lock is given back
    std::shared_ptr<LogoutJob> job;
    bool announceDisconnecting = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (!m_statuses.changeInternalTradeSessionStatusIfNotEqual2()) {
            logDebug("\nServerCommunicator(%d)::logout - end", id());
            return;
        }
        announceDisconnecting = storeStatusIfChanged(Disconnecting);
        if (m_callbacks.mAddRefOnJobStart)
            m_callbacks.mAddRefOnJobStart();
        // The local pointer is kept beside m_logoutJob so that the job survives being run on this
        // thread below, even if its body destroys this object.
        job = std::make_shared<LogoutJob>(this);
        platform::MutexGuard jobs(m_logoutJobMutex);
        previousJob = std::exchange(m_logoutJob, job);
    }
    if (announceDisconnecting)
        announce(Disconnecting, ChartRule::Apply);
    if (!startJob(*job)) {
        logDebug("\nServerCommunicator(%d)::mLogoutJob->start() - fail (errno %d)", id(), errno);
        // Without its own thread the logout runs here, so it still ends in Disconnected.
        job->run();
        return; // the body may have destroyed us
    }
    logDebug("\nServerCommunicator(%d)::logout - end", id());
}

bool ServerCommunicator::startJob(platform::Thread &job) { return job.start(); }

// ---- Statuses -------------------------------------------------------------------------

void ServerCommunicator::internalSetSessionStatus(ZTGSessionStatus status)
{
    // Writes the status without comparing and without telling the host, unlike setSessionStatus
    // and changeSessionStatus.
    retireInitMessageListenerBefore(status);
    m_statuses.storeSessionStatus(status);
}

// Must run before the new status is stored, because it decides by the old one. Connecting to
// Connected ends a login and retires the listener; Reconnecting to Connected leaves it in place,
// as does a change to any status other than the two connected ones.
void ServerCommunicator::retireInitMessageListenerBefore(ZTGSessionStatus status)
{
    if (status != Connected && status != ConnectedWithNeedToChangePassword)
        return;
    const ZTGSessionStatus old = getSessionStatus();
    if (old != Reconnecting && old != PriceSessionReconnecting)
        retireInitMessageListener();
}

// The comparison and the store happen under one lock, so when two threads bring the same status
// just one gets true. Callers announce only on true, which keeps the host from hearing one change
// twice.
bool ServerCommunicator::storeStatusIfChanged(ZTGSessionStatus status)
{
    platform::MutexGuard transition(m_statuses.transitionMutex());
    if (getSessionStatus() == status)
        return false;
    logDebug("\nServerCommunicator(%d)::setSessionStatus(%d) internalSetSessionStatus", id(), status);
    m_statuses.storeSessionStatus(status);
    logDebug("\nServerCommunicator(%d)::setSessionStatus(%d) internalSetSessionStatus - end", id(), status);
    return true;
}

// Expects the status to be stored already and the transition mutex to be free, since the host is
// called from here.
void ServerCommunicator::announce(ZTGSessionStatus status, ChartRule chartRule)
{
    // Disconnected takes the chart status with it before the host hears of it.
    if (chartRule == ChartRule::Apply)
        m_statuses.applyChartRule(status);
    m_statuses.notifySessionStatus(status);
    logDebug("\nServerCommunicator(%d)::setSessionStatus(%d) notify - end", id(), status);
}

void ServerCommunicator::changeSessionStatus(ZTGSessionStatus status, ChartRule chartRule)
{
    // The listener is retired outside the transition mutex: unsubscribing may wait for
    // one of its messages, whose handling may change the status.
    retireInitMessageListenerBefore(status);
    if (storeStatusIfChanged(status))
        announce(status, chartRule);
}

// The entry for statuses that come with consequences: SessionLost takes the whole teardown path,
// reconnecting statuses give way to a logout, and Disconnected also releases the host's reference.
void ServerCommunicator::setSessionStatus(ZTGSessionStatus status)
{
    if (status == getSessionStatus())
        return;
    if (status == SessionLost) {
        onSessionLost();
        return;
    }
    // A connection re-connecting does not take the Disconnecting of a logout away.
    if ((status == Reconnecting || status == PriceSessionReconnecting || status == ChartSessionReconnecting) &&
        logoutUnderWay())
        return;
    retireInitMessageListenerBefore(status);
    // Moves the chart status before Disconnected is stored, so a reader who sees the session
    // disconnected does not find the chart status still ahead of it.
    if (status == Disconnected)
        chartStatusDisconnectedFirst();
    // The test at the top was made without the mutex, so another thread may have stored the same
    // status since. That thread then announces it and this one stops.
    if (!storeStatusIfChanged(status))
        return;
    announce(status, ChartRule::Apply);
    if (status == Disconnected)
        releaseOnDisconnect(); // the last step: it may destroy us
}

// Takes a lost session down to Disconnected in one go: the host hears SessionLost, waiting
// requests fail, the connections are closed, the login data is released, and the host hears
// Disconnected.
void ServerCommunicator::onSessionLost()
{
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const ZTGSessionStatus status = getSessionStatus();
        // Nothing while a login job still runs, and nothing twice: one Disconnected per login.
        // A logout under way reports the end itself.
        if (status == Connecting || status == Disconnected || status == SessionLost ||
            m_statuses.getInternalTradeSessionStatus() == InternalDisconnecting)
            return;
        // Stored under the same lock as the test, so a second report of the loss sees SessionLost
        // and returns.
        m_statuses.storeSessionStatus(SessionLost);
    }
    m_statuses.notifySessionStatus(SessionLost);
    // Waiting requests are failed before the connections close, so they carry the session-loss
    // reason.
    stopListening(kUnansweredAtSessionLoss);
    closeAllSessions();
    if (m_callbacks.mOnSessionReset)
        m_callbacks.mOnSessionReset();
    releaseLoginState();
    // False if another thread has reached Disconnected during the teardown; the notice and the
    // release are then not repeated.
    if (storeStatusIfChanged(Disconnected)) {
        m_statuses.notifySessionStatus(Disconnected);
        releaseOnDisconnect(); // the last step: it may destroy us
    }
}

void ServerCommunicator::releaseOnDisconnect()
{
    if (m_callbacks.mReleaseOnDisconnect)
        invokeCallback(m_callbacks.mReleaseOnDisconnect);
}

// ---- What a login leaves for the session ----------------------------------------------

Ref<CZTGSessionDescriptorCollection> ServerCommunicator::getTradingSessionDescriptors() const
{
    // The copy made under the lock is a counted reference, so the caller's collection lives on if
    // releaseLoginState drops the member right afterwards.
    platform::MutexGuard state(m_stateMutex);
    return m_descriptors;
}

void ServerCommunicator::setTradingSession(const char *sessionId, const char *pin)
{
    // Without login data, before a login or after its state was released, the call has no effect.
    if (Ref<LoginData> loginData = getLoginData())
        loginData->setTradingSession(sessionId, pin);
}

Ref<LoginData> ServerCommunicator::getLoginData() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_loginData;
}

Ref<transport::IUserSession> ServerCommunicator::getTradeSession() const
{
    // As with the price and chart getters, the caller may get null, and otherwise holds the
    // connection object even if another thread closes it. Holding it does not keep it open.
    platform::MutexGuard state(m_stateMutex);
    return m_tradeSession;
}

Ref<transport::IUserSession> ServerCommunicator::getPriceSession() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_priceSession;
}

Ref<transport::IUserSession> ServerCommunicator::getChartSession() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_chartSession;
}

void ServerCommunicator::setPriceSession(transport::IUserSession *session, bool localSubscription)
{
    Ref<transport::IUserSession> previous; // released outside the lock
    {
        platform::MutexGuard state(m_stateMutex);
        previous = std::exchange(m_priceSession, Ref<transport::IUserSession>::share(session));
        // Clearing the session also clears the flag: a null session with localSubscription true
        // stores false.
        m_localSubscription.store(session && localSubscription);
    }
    // The message listener is told after the state mutex is given back, so the two locks are not
    // nested here.
    m_messageListener->setPriceSession(session);
}

void ServerCommunicator::setChartSession(transport::IUserSession *session)
{
    Ref<transport::IUserSession> previous; // released outside the lock
    {
        platform::MutexGuard state(m_stateMutex);
        previous = std::exchange(m_chartSession, Ref<transport::IUserSession>::share(session));
    }
    m_messageListener->setChartSession(session);
}

void ServerCommunicator::setInitMessageListener(Ref<InitMessageListener> listener)
{
    Ref<InitMessageListener> previous; // released outside the lock
    // Has to come after the declaration of previous: locals are destroyed in reverse order, so the
    // mutex is unlocked before the old listener is released.
    platform::MutexGuard state(m_stateMutex);
    previous = std::exchange(m_initMessageListener, std::move(listener));
}

Ref<InitMessageListener> ServerCommunicator::getInitMessageListener() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_initMessageListener;
}

void ServerCommunicator::retireInitMessageListener()
{
    Ref<InitMessageListener> listener;
    Ref<transport::IUserSession> trading;
    {
        platform::MutexGuard state(m_stateMutex);
        // Without a trading connection there is nothing to unsubscribe from, and the listener
        // stays where it is.
        if (!m_tradeSession || !m_initMessageListener)
            return;
        // Moved out under the lock, so of two threads arriving together one unsubscribes and the
        // other finds null. The unsubscribing waits until the lock is gone because it may block on
        // a running message.
        listener = std::move(m_initMessageListener);
        trading = m_tradeSession;
    }
    trading->unsubscribeMessageListener(listener.get());
}

// ---- Logout job and connections -------------------------------------------------------

void ServerCommunicator::onEndLogoutJob()
{
    logDebug("\nServerCommunicator(%d)::onEndLogoutJob", id());
    std::shared_ptr<LogoutJob> job = getLogoutJob();
    logDebug("\nServerCommunicator(%d)::onEndLogoutJob - end", id());
}

void ServerCommunicator::onTradeSessionReconnecting()
{
    closePriceSession();
    closeChartSession();
    {
        // Nothing to re-connect once the connection is being closed.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const uint32_t internal = m_statuses.getInternalTradeSessionStatus();
        if (internal == InternalDisconnected || internal == InternalDisconnecting)
            return;
        // Marks the connection as being set up again, which also makes beginLogin refuse a new
        // login meanwhile. A logout that starts after this block is respected by setSessionStatus,
        // which drops the Reconnecting.
        m_statuses.setInternalTradeSessionStatus(InternalConnecting);
    }
    setSessionStatus(Reconnecting);
}

void ServerCommunicator::closeTradeSession()
{
    logDebug("\nServerCommunicator(%d)::closeTradeSession", id());
    Ref<transport::IUserSession> trading;
    {
        platform::MutexGuard state(m_stateMutex);
        // Whoever moves the connection out does the teardown; a second or concurrent call finds
        // null and goes on to the internal status.
        trading = std::move(m_tradeSession);
        m_priceTerminal.clear();
        m_chartTerminal.clear();
    }
    if (trading) {
        trading->prepareClose(true);
        // The message listener is stopped, told of the end and unsubscribed before close, while
        // the status listener stays until close has returned. freeUserSession comes last because
        // the steps before it still use the connection.
        m_messageListener->stop();
        m_messageListener->notifyEndListen(trading.get());
        m_messageListener->setTradeSession(nullptr);
        trading->unsubscribeMessageListener(m_messageListener.get());
        trading->close();
        trading->unsubscribeStatusListener(m_statusListener.get());
        m_connections.freeUserSession(trading.get());
    }
    {
        // A logout under way keeps its status until its job has ended, so that no new
        // login starts while the job still takes the old one apart.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (m_statuses.getInternalTradeSessionStatus() != InternalDisconnecting)
            m_statuses.setInternalTradeSessionStatus(InternalDisconnected);
    }
    logDebug("\nServerCommunicator(%d)::closeTradeSession - end", id());
}

void ServerCommunicator::stopListening(const char *reason)
{
    // Stopped first, then every request still waiting is given reason as its failure.
    m_messageListener->stop();
    m_messageListener->failPendingRequests(reason);
}

void ServerCommunicator::closeAllSessions()
{
    // The price and chart connections may have been made over the trading connection, so they are
    // closed before it.
    closePriceSession();
    closeChartSession();
    closeTradeSession();
}

void ServerCommunicator::releaseLoginState()
{
    Ref<CZTGSessionDescriptorCollection> descriptors; // released outside the lock
    Ref<LoginData> loginData;
    // Locked after the two locals are declared, so that they are released after the unlock.
    platform::MutexGuard state(m_stateMutex);
    descriptors = std::move(m_descriptors);
    loginData = std::move(m_loginData);
}

void ServerCommunicator::chartStatusDisconnectedFirst()
{
    // Skipped when the session is already Disconnected, so a repeated end leaves the chart status
    // alone.
    if (getSessionStatus() != Disconnected)
        m_statuses.applyChartRule(Disconnected);
}

void ServerCommunicator::finishLogout()
{
    chartStatusDisconnectedFirst();
    bool changed = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        // Both statuses change under one hold of the mutex. If InternalDisconnected became visible
        // first, a new login could store Connecting in between and have it overwritten by this
        // Disconnected.
        m_statuses.setInternalTradeSessionStatus(InternalDisconnected);
        changed = storeStatusIfChanged(Disconnected);
    }
    // If the session was already Disconnected, the host gets neither a second notice nor a second
    // release.
    if (changed) {
        announce(Disconnected, ChartRule::Apply);
        releaseOnDisconnect(); // the last step: it may destroy us
    }
}

} // namespace ztg
