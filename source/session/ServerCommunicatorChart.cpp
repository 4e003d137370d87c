// The server communicator's chart side: the chart connection after login on a job
// thread, the three chart modes, the chart status, its loss, reconnection and re-login
// with tokens, and its closing.
#include "session/ServerCommunicator.h"

#include "common/Logging.h"
#include "session/SSOSessionRelogger.h"
#include "session/SeparateSessionLoginJob.h"
#include "session/SessionConnectError.h"
#include "transport/ConnectionManagerEx.h"

namespace ztg {

using transport::ConnectionManagerEx;

namespace {
constexpr const char *kChartLoginFailed = "Can't connect to chart server.";

// True from the start of the trading login until it is connected, re-connecting included.
// onChartSessionOpened keeps a new chart connection only in these three states and discards it in
// the others.
bool tradingUp(uint32_t status)
{
    return status == InternalConnected || status == InternalConnecting || status == InternalConnectedProcessing;
}
} // namespace

// Returns a copy taken under m_stateMutex, so the caller can still hand the name to a relogger
// after the field has been cleared.
std::string ServerCommunicator::chartTerminal() const
{
    platform::MutexGuard state(m_stateMutex);
    return m_chartTerminal;
}

// Starts the chart login and returns before it has finished. NoConnectError is the result when the
// job was handed on, CanceledError when a logout or loss came first, and the other codes mean that
// no job was made. Example: with an empty terminal and no chart server offered, the chart status
// becomes Connected and TerminalRequiredError is returned.
int ServerCommunicator::startChartSessionLogin(const char *terminal)
{
    const Ref<transport::IUserSession> trading = getTradeSession();
    if (!trading)
        return InternalError;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        m_statuses.setInternalChartSessionStatus(InternalConnecting);
    }
    if (getChartSessionMode() == kChartSessionModeNone)
        return InternalError;
    // A null and an empty terminal mean the same here: the caller named none.
    const bool separate = terminal && *terminal;
    if (!separate && !ConnectionManagerEx::offersChartSession(trading.get())) {
        // No chart server: no token is asked for, chart requests go over trading.
        setChartSessionStatus(ZTGChartSessionStatus::Connected);
        return TerminalRequiredError;
    }
    setChartSessionStatus(ZTGChartSessionStatus::Connecting);
    const std::string token = obtainSSOToken();
    // obtainSSOToken returns an empty string both when tokens are unsupported and when getting one
    // failed, so support is asked separately. Only the second case stops the login.
    const bool tokens = trading->isTokenSupported();
    if (tokens && token.empty()) {
        // Nothing will connect it: the chart is not left connecting for ever.
        setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
        return ObtainTokenError;
    }
    Ref<transport::IUserSession> connection = Ref<transport::IUserSession>::adopt(
        ConnectionManagerEx::createChartSession(trading.get(), tokens ? token.c_str() : nullptr));
    // With a named terminal the login goes on with a null connection, and the terminal is stored
    // for a later re-login. Without one there is nothing to log in to.
    if (!connection) {
        if (!separate) {
            setChartSessionStatus(ZTGChartSessionStatus::Connected); // chart requests go over trading
            return TerminalRequiredError;
        }
        platform::MutexGuard state(m_stateMutex);
        m_chartTerminal = terminal;
    }
    // The chart login takes the trading connection's user ID as its user name, whereas the price
    // login takes the name from the login data itself.
    const UserIdAsUserNameProvider names(trading->getUserID());
    const Ref<LoginData> login = getLoginData();
    std::unique_ptr<ISeparateSessionLoginData> data =
        login ? createSeparateSessionLoginData(login.get(), &names, trading.get(), terminal, token.c_str()) : nullptr;
    // No job has taken over the connection yet, so it has to be freed here.
    if (!data) {
        if (connection)
            ConnectionManagerEx::freeUserSession(connection.get());
        return NotReadyError;
    }
    // True also covers a job that could not be started: startSeparateLoginJob has by then reported
    // that through onChartSessionLoginFailed.
    return startChartSessionLoginJob(connection.get(), std::move(data)) ? NoConnectError : CanceledError;
}

// The last argument, true, makes the shared start routine use the chart's job mutex, job slot and
// started flag.
bool ServerCommunicator::startChartSessionLoginJob(transport::IUserSession *connection,
                                                   std::unique_ptr<ISeparateSessionLoginData> data)
{
    return startSeparateLoginJob(makeSideLoginJob<ChartSide>(std::move(data), this, connection), true);
}

// Hands out shared ownership, so a caller can join the job without holding m_chartJobMutex, even
// if a new job replaces it meanwhile.
std::shared_ptr<ASeparateSessionLoginJob> ServerCommunicator::getChartSessionLoginJob() const
{
    platform::MutexGuard jobs(m_chartJobMutex);
    return m_chartJob;
}

// Takes the opened connection into use and decides under the transition mutex whether it is the
// last one the login waits for. The completion and the callback run after the mutex is released.
void ServerCommunicator::onChartSessionOpened(transport::IUserSession *chart)
{
    logDebug("\nServerCommunicator(%d)::onChartSessionOpened", id());
    bool complete = false;
    bool up = false;
    ZTGSessionStatus status = Disconnected;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const uint32_t trading = m_statuses.getInternalTradeSessionStatus();
        const uint32_t price = m_statuses.getInternalPriceSessionStatus();
        m_statuses.setInternalChartSessionStatus(InternalConnectedProcessing);
        // Example for the in-login mode: trading is InternalConnectedProcessing and a price login
        // was started. If the price status is InternalConnected, the chart completes the login; if
        // it is still InternalConnecting, the price side does so when it opens. While
        // m_sideStartsUnderWay is set neither does, and releaseSideCompletion repeats the check.
        complete = !m_transitionInProgress && !m_sideStartsUnderWay &&
                   getChartSessionMode() == kChartSessionModeInLogin &&
                   (trading == InternalConnecting || trading == InternalConnectedProcessing) &&
                   (!m_priceLoginStarted.load() || price == InternalConnected);
        // Claims the completion before the mutex is released, so the other side cannot complete or
        // fail the login as well. completeLoginFromSide clears the flag.
        if (complete)
            m_transitionInProgress = true;
        up = tradingUp(trading);
        if (up) {
            setChartSession(chart);
            m_statuses.setInternalChartSessionStatus(InternalConnected);
            chart->subscribeMessageListener(m_messageListener.get());
        }
        status = getSessionStatus();
    }
    // This return cannot drop a claimed completion: complete requires a trading status of
    // InternalConnecting or InternalConnectedProcessing, and tradingUp accepts both.
    if (!up) {
        // Opened after the trading connection went down: nobody will use it.
        discardConnection(chart);
        m_statuses.setInternalChartSessionStatus(InternalDisconnected);
        return;
    }
    // While the login is still under way the session status is not Connected, and the chart status
    // is left alone here.
    if (status == Connected)
        setChartSessionStatus(ZTGChartSessionStatus::Connected);
    if (complete)
        completeLoginFromSide();
    if (m_callbacks.mOnChartSessionOpened)
        m_callbacks.mOnChartSessionOpened(chart);
}

// Handles a failed chart login in one of three ways: with tokens a relogger tries again, without
// them the whole login fails, and in the separate mode only the chart failure is notified.
void ServerCommunicator::onChartSessionLoginFailed(const transport::GenericException &error)
{
    logDebug("\nServerCommunicator(%d)::onChartSessionLoginFailed", id());
    bool fail = false;
    bool relog = false;
    // Copied first, because the field is cleared below and the relogger still needs the name.
    const std::string terminal = chartTerminal();
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        const uint32_t trading = m_statuses.getInternalTradeSessionStatus();
        m_statuses.setInternalChartSessionStatus(InternalLoginFailed);
        const bool affected = getChartSessionMode() != kChartSessionModeSeparate && !m_transitionInProgress &&
                              trading != InternalDisconnected && trading != InternalDisconnecting &&
                              trading != InternalLoginFailed;
        if (affected) {
            const Ref<transport::IUserSession> tradeSession = getTradeSession();
            if (tradeSession && tradeSession->isTokenSupported()) {
                relog = true;
            } else {
                // Keeps the price side from completing or failing the login while
                // failLoginFromSide takes it down.
                m_transitionInProgress = true;
                fail = true;
            }
        }
        setChartSession(nullptr);
        // With the flag cleared, the price side no longer waits for the chart when it checks
        // whether the login is complete.
        m_chartLoginStarted.store(false);
        {
            platform::MutexGuard state(m_stateMutex);
            m_chartTerminal.clear();
        }
        m_statuses.setInternalChartSessionStatus(InternalDisconnected);
    }
    setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
    if (relog)
        replaceRelogger(true, true, terminal);
    if (getChartSessionMode() == kChartSessionModeSeparate)
        notifyChartSessionLoginFailed();
    // Called without the transition mutex, since it waits for jobs and closes connections whose
    // callbacks take that mutex.
    if (fail)
        failLoginFromSide(error, true);
}

void ServerCommunicator::notifyChartSessionLoginFailed() { m_statuses.notifyChartSessionLoginFailed(kChartLoginFailed); }

void ServerCommunicator::onEndChartLoginJob()
{
    const std::shared_ptr<ASeparateSessionLoginJob> job = getChartSessionLoginJob(); // outlives the release
    if (m_callbacks.mReleaseOnJobEnd)
        invokeCallback(m_callbacks.mReleaseOnJobEnd); // may destroy us
}

// In the separate mode only the chart's own status changes. Otherwise the trading status goes back
// to InternalConnecting and the host sees the session reconnecting.
void ServerCommunicator::onChartSessionReconnecting()
{
    if (getChartSessionMode() == kChartSessionModeSeparate) {
        setChartSessionStatus(ZTGChartSessionStatus::Reconnecting);
        m_statuses.setInternalChartSessionStatus(InternalConnecting);
        return;
    }
    // A status that is already InternalConnecting passes too. With InternalDisconnecting both
    // tests hold, so the logout keeps its status.
    if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnected, InternalConnecting) &&
        m_statuses.getInternalTradeSessionStatus() != InternalConnecting)
        return; // a logout or loss came first
    changeSessionStatus(ChartSessionReconnecting, ChartRule::Skip);
}

void ServerCommunicator::onChartSessionReconnected()
{
    if (getChartSessionMode() == kChartSessionModeSeparate) {
        setChartSessionStatus(ZTGChartSessionStatus::Connected);
        m_statuses.setInternalChartSessionStatus(InternalConnected);
        return;
    }
    // The reverse step: InternalConnecting becomes InternalConnected, an already connected session
    // passes, and other states are left as they are.
    if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnecting, InternalConnected) &&
        m_statuses.getInternalTradeSessionStatus() != InternalConnected)
        return;
    changeSessionStatus(Connected);
}

// With tokens the chart is logged in again in the background. Without them a loss in the in-login
// mode ends the whole session, while in the other modes only the chart status changes.
void ServerCommunicator::onChartSessionLost()
{
    logDebug("Chart sessionlost");
    const Ref<transport::IUserSession> trading = getTradeSession();
    const int mode = getChartSessionMode();
    if (trading && trading->isTokenSupported()) {
        uint32_t previous = InternalDisconnected;
        {
            platform::MutexGuard transition(m_statuses.transitionMutex());
            // Read and reset under one lock, so a second report of the same loss finds
            // InternalDisconnected and does not replace the relogger again.
            previous = m_statuses.getInternalChartSessionStatus();
            m_statuses.setInternalChartSessionStatus(InternalDisconnected);
        }
        setChartSessionStatus(ZTGChartSessionStatus::Reconnecting);
        // Only a connected session is moved back, so a login or logout under way keeps its own
        // status.
        if (mode == kChartSessionModeInLogin &&
            m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnected, InternalConnecting))
            changeSessionStatus(ChartSessionReconnecting, ChartRule::Skip);
        if (previous != InternalDisconnected)
            replaceRelogger(true, false, chartTerminal());
        return;
    }
    if (mode != kChartSessionModeInLogin)
        setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
    else if (getSessionStatus() != SessionLost)
        onSessionLost();
}

void ServerCommunicator::closeChartSession()
{
    // The local reference keeps the connection alive after the field is cleared. Clearing first
    // means getChartSession no longer hands it out while it is being closed; a null chart passes
    // through, as discardConnection ignores it.
    Ref<transport::IUserSession> chart = getChartSession();
    setChartSession(nullptr);
    discardConnection(chart.get());
    // Also without a connection: a relogger under way would otherwise bring one back.
    stopRelogger(true);
    // Set last, so it replaces any status written by events that arrived during the closing.
    m_statuses.setInternalChartSessionStatus(InternalDisconnected);
}

} // namespace ztg
