// The server communicator's price-feed side: opening the price connection after login on
// a job thread, taking it into use, its failure, loss and reconnection, its re-login with
// tokens, and its closing; and the single-sign-on tokens both sides log in with.
#include "session/ServerCommunicator.h"

#include "common/Logging.h"
#include "session/SSOSessionRelogger.h"
#include "session/SeparateSessionLoginJob.h"
#include "session/SessionConnectError.h"
#include "session/UnansweredRequestTexts.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {

using transport::ConnectionManagerEx;

namespace {
// Passed to the token obtainer for price and chart logins alike, as both get their token from
// obtainSSOToken.
constexpr const char *kRemoteAppCode = "KTWB";
constexpr const char *kPriceJobNotStarted = "The price feed login could not be started.";
constexpr const char *kChartJobNotStarted = "The chart login could not be started.";
} // namespace

std::string ServerCommunicator::priceTerminal() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_priceTerminal;
}

// Starts the price login and returns before it has finished, with NoConnectError when the job was
// handed on. Example: with an empty terminal and no price server offered, it returns NotReadyError
// before a token is requested, and market data stays on the trading connection.
int ServerCommunicator::startPriceSessionLogin(const char *terminal)
{
    const Ref<transport::IUserSession> trading = getTradeSession();
    if (!trading)
        return InternalError;
    {
        // Held for this one write only: obtaining the token below must not keep the transition
        // mutex from the other jobs and events.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        m_statuses.setInternalPriceSessionStatus(InternalConnecting);
    }
    const bool separate = terminal && *terminal;
    // Without a price server to log in to, no token is asked for.
    if (!separate && !ConnectionManagerEx::offersPriceSession(trading.get()))
        return NotReadyError;
    const std::string token = obtainSSOToken();
    // Tells a failed token request from a connection that uses no tokens, since the token is empty
    // in both cases.
    const bool tokens = trading->isTokenSupported();
    if (tokens && token.empty())
        return ObtainTokenError;
    Ref<transport::IUserSession> connection = Ref<transport::IUserSession>::adopt(
        ConnectionManagerEx::createPriceSession(trading.get(), tokens ? token.c_str() : nullptr));
    // A named terminal lets the login go on with a null connection. It is stored so that
    // priceTerminal can give it to a relogger after a failure or loss.
    if (!connection) {
        if (!separate)
            return NotReadyError;
        platform::MutexGuard state(m_stateMutex);
        m_priceTerminal = terminal;
    }
    // Reached only when a price login goes ahead; the earlier returns leave the trading
    // connection's channels as they were.
    trading->excludeChannels(transport::IFixDefs::CHANNEL_MARKET_DATA);
    const Ref<LoginData> login = getLoginData();
    // The login data is passed twice: as the source of the login and as the provider of the user
    // name.
    std::unique_ptr<ISeparateSessionLoginData> data =
        login ? createSeparateSessionLoginData(login.get(), login.get(), trading.get(), terminal, token.c_str())
              : nullptr;
    // The connection has not been handed to a job yet, so this path frees it.
    if (!data) {
        if (connection)
            ConnectionManagerEx::freeUserSession(connection.get());
        return NotReadyError;
    }
    return startPriceFeedLoginJob(connection.get(), std::move(data)) ? NoConnectError : CanceledError;
}

bool ServerCommunicator::startPriceFeedLoginJob(transport::IUserSession *connection,
                                                std::unique_ptr<ISeparateSessionLoginData> data)
{
    return startSeparateLoginJob(makeSideLoginJob<PriceSide>(std::move(data), this, connection), false);
}

// Shared by both sides; chart selects the mutex, the job slot, the started flag and the failure
// handler. Returns false only when the login has already ended. A job that fails to start still
// gives true, because its failure is reported through the side's own handler. The locks are taken
// in the order transition mutex, then job mutex.
bool ServerCommunicator::startSeparateLoginJob(std::shared_ptr<ASeparateSessionLoginJob> job, bool chart)
{
    std::shared_ptr<ASeparateSessionLoginJob> previous; // joined after the locks
    bool started = false;
    {
        // A logout or loss that has begun waits only for the jobs it finds: a job made
        // afterwards would outlive the session and report into the next login.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (tradingGone(m_statuses.getInternalTradeSessionStatus())) {
            logDebug("\nServerCommunicator(%d)::startSeparateLoginJob : the login has ended", id());
            return false; // the job frees what it holds
        }
        // Taken before the start, because the job gives a reference back when it ends and may end
        // quickly.
        if (m_callbacks.mAddRefOnJobStart)
            m_callbacks.mAddRefOnJobStart();
        platform::MutexGuard jobs(chart ? m_chartJobMutex : m_priceJobMutex);
        // The job is stored and its flag set before it runs, so its end handler finds it in the
        // slot and the completion checks already count this side.
        previous = std::exchange(chart ? m_chartJob : m_priceJob, job);
        (chart ? m_chartLoginStarted : m_priceLoginStarted).store(true);
        started = startJob(*job);
    }
    // Dropping the last reference joins the old job's thread, which may itself be waiting for one
    // of the two mutexes released above.
    previous.reset();
    // The failure handlers take the transition mutex themselves, so they are called only after it
    // has been released.
    if (!started) {
        const transport::GenericException failure(chart ? kChartJobNotStarted : kPriceJobNotStarted);
        if (chart)
            onChartSessionLoginFailed(failure);
        else
            onPriceSessionLoginFailed(failure);
        // Gives back the reference taken above, as no job end will do it. No member is touched
        // afterwards, since the communicator may be gone.
        if (m_callbacks.mReleaseOnJobEnd)
            invokeCallback(m_callbacks.mReleaseOnJobEnd);
    }
    return true;
}

std::shared_ptr<ASeparateSessionLoginJob> ServerCommunicator::getPriceSessionLoginJob() const
{
    platform::MutexGuard jobs(m_priceJobMutex);
    return m_priceJob;
}

// Takes the opened price connection into use, or discards it if the login has ended meanwhile. If
// no other side is still awaited, it also completes the login.
void ServerCommunicator::onPriceFeedSessionOpened(transport::IUserSession *price)
{
    logDebug("\nServerCommunicator(%d)::onPriceFeedSessionOpened", id());
    bool complete = false;
    bool gone = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const uint32_t trading = m_statuses.getInternalTradeSessionStatus();
        const uint32_t chart = m_statuses.getInternalChartSessionStatus();
        gone = tradingGone(trading);
        if (gone) {
            m_statuses.setInternalPriceSessionStatus(InternalDisconnected);
        } else {
            m_statuses.setInternalPriceSessionStatus(InternalConnectedProcessing);
            // The chart holds the login back only if its login was started in the in-login mode
            // and it is not InternalConnected yet. Example: with a chart in the separate mode
            // still connecting, the price side completes the login; in the in-login mode the same
            // chart makes this false, and its own opening completes the login later.
            complete = !m_transitionInProgress && !m_sideStartsUnderWay &&
                       (trading == InternalConnecting || trading == InternalConnectedProcessing) &&
                       (!m_chartLoginStarted.load() || getChartSessionMode() != kChartSessionModeInLogin ||
                        chart == InternalConnected);
            if (complete)
                m_transitionInProgress = true;
            // The connection's property overrides the configured default. Only the exact text
            // "true" turns it on, so "1" or "TRUE" gives false; without the property
            // m_localSubscription applies.
            bool local = m_localSubscription.load();
            if (const char *property = price->getProperty("local-subscription"))
                local = std::strcmp(property, "true") == 0;
            setPriceSession(price, local);
            price->subscribeMessageListener(m_messageListener.get());
            m_statuses.setInternalPriceSessionStatus(InternalConnected);
        }
    }
    // Done after the mutex is released, because closing waits for the connection's callbacks and
    // those take the same mutex.
    if (gone) {
        // Opened after a logout or loss began: nobody else would take it apart.
        discardConnection(price);
        return;
    }
    if (complete)
        completeLoginFromSide();
    if (m_callbacks.mOnPriceSessionOpened)
        m_callbacks.mOnPriceSessionOpened(price);
}

// Called before the side logins are started and paired with releaseSideCompletion. Without the
// hold, a price connection that opened before the chart's started flag was set would complete the
// login without waiting for the chart.
void ServerCommunicator::holdSideCompletion()
{
    platform::MutexGuard transition(m_statuses.transitionMutex());
    m_sideStartsUnderWay = true;
}

// Lifts the hold and repeats the check that the opening handlers could not pass. Example: price
// and chart both opened during the hold, so each left the login incomplete; here both count as
// open and the login is completed. With waiting false only the hold is lifted.
void ServerCommunicator::releaseSideCompletion(bool waiting)
{
    bool complete = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        m_sideStartsUnderWay = false;
        const uint32_t trading = m_statuses.getInternalTradeSessionStatus();
        // A side whose login was never started counts as open, or a login without a price feed
        // would wait for ever.
        const bool priceOpen = !m_priceLoginStarted.load() ||
                               m_statuses.getInternalPriceSessionStatus() == InternalConnected;
        const bool chartOpen = !m_chartLoginStarted.load() || getChartSessionMode() != kChartSessionModeInLogin ||
                               m_statuses.getInternalChartSessionStatus() == InternalConnected;
        complete = waiting && !m_transitionInProgress &&
                   (trading == InternalConnecting || trading == InternalConnectedProcessing) && priceOpen && chartOpen;
        // The same claim as in the opening handlers: whoever sets the flag first under the mutex
        // finishes the login, and the others see it and hold back.
        if (complete)
            m_transitionInProgress = true;
    }
    if (complete) // every side opened while the others were being started
        completeLoginFromSide();
}

// The caller must have set m_transitionInProgress and released the transition mutex. The flag is
// cleared together with the change to InternalConnected, so no other side can see the claim gone
// while the login still looks open.
void ServerCommunicator::completeLoginFromSide()
{
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        m_statuses.setInternalTradeSessionStatus(InternalConnected);
        m_transitionInProgress = false;
    }
    // The status may also be one other than Connected, such as a required password change; the
    // chart rule is then skipped, as in finishOpenedLogin.
    const ZTGSessionStatus status = m_completionStatus.load();
    changeSessionStatus(status, status == Connected ? ChartRule::Apply : ChartRule::Skip);
}

// Decides under the transition mutex what a failed price login means: a re-login when the trading
// connection supports tokens, otherwise the end of the whole login. If the trading side is gone or
// another transition is under way, only the price status changes.
void ServerCommunicator::onPriceSessionLoginFailed(const transport::GenericException &error)
{
    logDebug("\nServerCommunicator(%d)::onPriceSessionLoginFailed", id());
    bool fail = false;
    bool relog = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const uint32_t trading = m_statuses.getInternalTradeSessionStatus();
        const uint32_t chart = m_statuses.getInternalChartSessionStatus();
        m_statuses.setInternalPriceSessionStatus(InternalLoginFailed);
        // A chart that is already InternalLoginFailed handles the failure itself, except in the
        // separate mode, where its result does not decide the login.
        const bool affected = !m_transitionInProgress && !tradingGone(trading) &&
                              (chart != InternalLoginFailed || getChartSessionMode() == kChartSessionModeSeparate);
        if (affected) {
            const Ref<transport::IUserSession> tradeSession = getTradeSession();
            if (tradeSession && tradeSession->isTokenSupported()) {
                relog = true;
            } else {
                m_transitionInProgress = true;
                fail = true;
            }
        }
        // When the whole login is about to fail, the price status stays at InternalLoginFailed
        // here.
        if (!fail)
            m_statuses.setInternalPriceSessionStatus(InternalDisconnected);
    }
    // Passes onlyWhenNone as true, so an existing relogger is kept and not restarted.
    if (relog)
        replaceRelogger(false, true, priceTerminal());
    if (fail)
        failLoginFromSide(error, false);
}

// Takes the whole login down after one side has failed. The caller has claimed
// m_transitionInProgress and must not hold the transition mutex. Only the other side's job is
// waited for, as this may be running on the failed side's own job thread.
void ServerCommunicator::failLoginFromSide(const transport::GenericException &error, bool fromChart)
{
    waitAndDeleteTradeSessionLoginJob();
    // Waited for before the other side's job, because this job may still be starting it.
    waitAndDeleteSideLoginsStartJob();
    if (fromChart) {
        waitAndDeletePriceSessionLoginJob();
        closePriceSession();
    } else {
        waitAndDeleteChartSessionLoginJob();
        closeChartSession();
    }
    // Closed outside the transition mutex: closing waits for the connection's callbacks,
    // which take it.
    stopListening(kUnansweredAtLoginFailure);
    closeTradeSession();
    {
        // Cleared only after the connections are closed; until then the claim stops a late opening
        // from completing the login.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        m_transitionInProgress = false;
    }
    if (m_callbacks.mOnSessionReset)
        m_callbacks.mOnSessionReset();
    // onLoginFailed may end by destroying the communicator, so it works on a copy held on this
    // stack and does not depend on the caller's object.
    const transport::GenericException copy = error;
    onLoginFailed(copy);
}

void ServerCommunicator::onEndPriceLoginJob()
{
    const std::shared_ptr<ASeparateSessionLoginJob> job = getPriceSessionLoginJob(); // outlives the release
    if (m_callbacks.mReleaseOnJobEnd)
        invokeCallback(m_callbacks.mReleaseOnJobEnd); // may destroy us
}

void ServerCommunicator::onPriceSessionReconnected()
{
    // Passes when the trading status was InternalConnecting or is already InternalConnected; in
    // any other state nothing is announced.
    if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnecting, InternalConnected) &&
        m_statuses.getInternalTradeSessionStatus() != InternalConnected)
        return; // a logout or loss came first
    changeSessionStatus(Connected);
}

// With tokens only the price feed is logged in again and the session status stays as it is.
// Without them the loss of the feed counts as the loss of the session.
void ServerCommunicator::onPriceSessionLost()
{
    logDebug("Price sessionlost");
    const Ref<transport::IUserSession> trading = getTradeSession();
    if (trading && trading->isTokenSupported()) {
        uint32_t previous = InternalDisconnected;
        {
            platform::MutexGuard transition(m_statuses.transitionMutex());
            // The previous value lets only the first of several loss reports replace the relogger.
            previous = m_statuses.getInternalPriceSessionStatus();
            m_statuses.setInternalPriceSessionStatus(InternalDisconnected);
        }
        if (previous != InternalDisconnected)
            replaceRelogger(false, false, priceTerminal());
        return;
    }
    // Keeps a session already reported as lost from being reported a second time.
    if (getSessionStatus() != SessionLost)
        onSessionLost();
}

// Puts a new relogger in the side's slot and starts it. With onlyWhenNone an existing one is left
// in place, which the login failure handlers use; the loss handlers pass false and get a fresh
// one.
void ServerCommunicator::replaceRelogger(bool chart, bool onlyWhenNone, const std::string &terminal)
{
    std::recursive_mutex &mutex = chart ? m_chartReloggerMutex : m_priceReloggerMutex;
    std::unique_ptr<SSOSessionRelogger> previous; // destroyed (joined) after the lock
    {
        std::lock_guard lock(mutex);
        std::unique_ptr<SSOSessionRelogger> &relogger = reloggerOf(chart);
        if (onlyWhenNone && relogger)
            return;
        // Stopped before its successor starts, although it is only joined when previous goes out
        // of scope after the lock.
        if (relogger)
            relogger->stop();
        previous = std::exchange(relogger, std::make_unique<SSOSessionRelogger>(
                                               terminal.c_str(), chart ? SSOSessionRelogger::Chart
                                                                       : SSOSessionRelogger::PriceFeed,
                                               this));
        // Started under the lock, so stopRelogger cannot come between storing the new relogger and
        // starting it.
        relogger->start();
    }
}

// Stops the relogger but leaves the object in its slot, where replaceRelogger or destroyReloggers
// later takes it out.
void ServerCommunicator::stopRelogger(bool chart)
{
    std::lock_guard lock(chart ? m_chartReloggerMutex : m_priceReloggerMutex);
    if (const std::unique_ptr<SSOSessionRelogger> &relogger = reloggerOf(chart))
        relogger->stop();
}

void ServerCommunicator::destroyReloggers()
{
    for (const bool chart : {false, true}) {
        std::unique_ptr<SSOSessionRelogger> relogger;
        {
            std::lock_guard lock(chart ? m_chartReloggerMutex : m_priceReloggerMutex);
            // Moved out under the lock and destroyed outside it, since the join must not hold a
            // mutex that the relogger's thread may want.
            relogger = std::move(reloggerOf(chart));
        }
        relogger.reset(); // stops and joins (not on its own thread)
    }
}

// Message delivery is cut off first, then the connection is closed, and the status listener is
// removed only after that, so it stays subscribed during the closing. The extra reference keeps
// the connection alive until it has been freed. Null is ignored.
void ServerCommunicator::discardConnection(transport::IUserSession *connection)
{
    if (!connection)
        return;
    Ref<transport::IUserSession> held = Ref<transport::IUserSession>::share(connection);
    held->unsubscribeMessageListener(m_messageListener.get());
    held->close();
    held->unsubscribeStatusListener(m_statusListener.get());
    ConnectionManagerEx::freeUserSession(held.get());
}

// Also works without a price connection: the relogger is still stopped, so that it does not bring
// a new one up. The local subscription setting goes back to false together with the session.
void ServerCommunicator::closePriceSession()
{
    Ref<transport::IUserSession> price = getPriceSession();
    setPriceSession(nullptr, false);
    discardConnection(price.get());
    stopRelogger(false);
    m_statuses.setInternalPriceSessionStatus(InternalDisconnected);
}

// ---- Tokens ----------------------------------------------------------------------------

std::string ServerCommunicator::obtainSSOToken()
{
    // Lets one token request run at a time for both sides, and keeps m_tokenTiming unchanged while
    // it is in use.
    std::lock_guard lock(m_tokenMutex);
    const Ref<transport::IUserSession> trading = getTradeSession();
    if (!trading || !trading->isTokenSupported())
        return {};
    // A standard exception counts as no token, so callers see one kind of failure: an empty string
    // although tokens are supported.
    try {
        SSOTokenObtainer obtainer(trading.get(), m_tokenTiming);
        std::string token = obtainer.obtain(kRemoteAppCode);
        if (token.empty())
            logDebug("\nServerCommunicator(%d)::obtainSSOToken: no token: %s", id(), obtainer.error().c_str());
        return token;
    } catch (const std::exception &) {
        return {};
    }
}

// Waits for a token request under way; the new timing applies from the next one.
void ServerCommunicator::setTokenTiming(SSOTokenObtainer::Timing timing)
{
    std::lock_guard lock(m_tokenMutex);
    m_tokenTiming = timing;
}

SSOTokenObtainer::Timing ServerCommunicator::tokenTiming() const
{
    std::lock_guard lock(m_tokenMutex);
    return m_tokenTiming;
}

} // namespace ztg
