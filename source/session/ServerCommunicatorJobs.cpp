// The server communicator's handling of its jobs: the events the login job reports
// (the trading sessions offered, the connection opened, the login failed or ended) and
// the waits for the login and logout jobs to end.
#include "session/ServerCommunicator.h"

#include "common/Logging.h"
#include "session/LoginJob.h"
#include "session/LogoutJob.h"
#include "session/SeparateSessionLoginJob.h"
#include "session/SideLoginsStartJob.h"
#include "session/UnansweredRequestTexts.h"
#include "transport/IFixDefs.h"

namespace ztg {
namespace {

constexpr const char *kSideLoginsNotStarted = "The price feed and chart logins could not be started.";

/// Waits until a job's run has ended (or the job was given up before it started). The
/// end event lets one wait through per set, so each waiter passes it on.
template <class Job>
void waitForEnd(Job &job)
{
    job.endEvent().wait();
    job.endEvent().set();
    job.join();
}

} // namespace

// ---- Events of the login job ----------------------------------------------------------

void ServerCommunicator::onTradeSessionDescReceived(transport::TradingSessionDesc *const *list)
{
    logDebug("\nServerCommunicator(%d)::onTradeSessionDescReceived", id());
    Ref<CZTGSessionDescriptorCollection> descriptors = fillSessionDescriptors(list);
    Ref<LoginData> loginData;
    {
        platform::MutexGuard state(m_stateMutex);
        m_descriptors = descriptors;
        loginData = m_loginData;
    }
    Ref<IZTGSessionDescriptor> only;
    if (descriptors->size() == 1)
        only = Ref<IZTGSessionDescriptor>::adopt(descriptors->get(0));
    if (only && !only->requiresPin()) {
        if (loginData)
            loginData->setTradingSession(only->getID(), "");
    } else {
        bool ask = false;
        {
            // The host is asked only while this login is still wanted (no logout meanwhile).
            platform::MutexGuard transition(m_statuses.transitionMutex());
            ask = m_statuses.getInternalTradeSessionStatus() == InternalConnecting &&
                  storeStatusIfChanged(TradingSessionRequested);
        }
        if (ask)
            announce(TradingSessionRequested, ChartRule::Skip);
    }
    logDebug("\nServerCommunicator(%d)::onTradeSessionDescReceived - end", id());
}

bool ServerCommunicator::onSessionOpened(transport::IUserSession *connection)
{
    logDebug("\nServerCommunicator(%d)::onSessionOpened(%d)", id(),
             static_cast<int>(reinterpret_cast<std::intptr_t>(connection)));
    if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnecting, InternalConnectedProcessing)) {
        logDebug("\nServerCommunicator(%d)::onSessionOpened : "
                 "!changeInternalTradeSessionStatusIfEqual(InternalConnecting, InternalConnectedProcessing)",
                 id());
        return false;
    }
    {
        platform::MutexGuard state(m_stateMutex);
        m_tradeSession = Ref<transport::IUserSession>::share(connection);
    }
    connection->getTradingSessionDescs();
    connection->subscribeMessageListener(m_messageListener.get());
    // Before the callback: the price or chart job it starts may complete the login.
    m_messageListener->setTradeSession(connection);
    const int result = m_callbacks.mOnSessionOpened ? m_callbacks.mOnSessionOpened(connection) : 1;
    if (getPriceUpdateMode() == 1)
        connection->excludeChannels(transport::IFixDefs::CHANNEL_MARKET_DATA);
    if (result == 1 || result == -1) {
        if (result == -1)
            logDebug("\nServerCommunicator(%d)::onSessionOpened : iRes == -1", id());
        completeLogin(result == 1 ? Connected : ConnectedWithNeedToChangePassword,
                      result == 1 ? ChartRule::Apply : ChartRule::Skip);
    }
    return true;
}

void ServerCommunicator::finishOpenedLogin(int result)
{
    completeLogin(result == -1 ? ConnectedWithNeedToChangePassword : Connected,
                  result == -1 ? ChartRule::Skip : ChartRule::Apply);
}

void ServerCommunicator::failOpenedLogin(const char *error)
{
    logDebug("\nServerCommunicator(%d)::failOpenedLogin(%s)", id(), error ? error : "");
    if (logoutUnderWay())
        return; // the logout reports the end
    m_statuses.notifyLoginFailed(error ? error : "");
    logout();
}

void ServerCommunicator::startSideLoginsJob(std::function<void()> start)
{
    auto job = std::make_shared<SideLoginsStartJob>(std::move(start), [this] { onEndSideLoginsStartJob(); });
    std::shared_ptr<SideLoginsStartJob> previous; // joined after the locks
    bool started = false;
    {
        // As for the price and chart jobs: a logout or loss that has begun waits only for
        // the jobs it finds.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (tradingGone(m_statuses.getInternalTradeSessionStatus()))
            return;
        if (m_callbacks.mAddRefOnJobStart)
            m_callbacks.mAddRefOnJobStart();
        platform::MutexGuard jobs(m_sideStartJobMutex);
        previous = std::exchange(m_sideStartJob, job);
        started = startJob(*job);
    }
    previous.reset();
    if (!started) {
        failOpenedLogin(kSideLoginsNotStarted);
        if (m_callbacks.mReleaseOnJobEnd)
            invokeCallback(m_callbacks.mReleaseOnJobEnd); // the last step: it may destroy us
    }
}

void ServerCommunicator::onEndSideLoginsStartJob()
{
    std::shared_ptr<SideLoginsStartJob> job; // outlives the release
    {
        platform::MutexGuard jobs(m_sideStartJobMutex);
        job = m_sideStartJob;
    }
    if (m_callbacks.mReleaseOnJobEnd)
        invokeCallback(m_callbacks.mReleaseOnJobEnd); // the last step: it may destroy us
}

void ServerCommunicator::completeLogin(ZTGSessionStatus status, ChartRule chartRule)
{
    retireInitMessageListenerBefore(status);
    bool changed = false;
    {
        // A logout that came during the set-up keeps its Disconnecting.
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (!m_statuses.changeInternalTradeSessionStatusIfEqual(InternalConnectedProcessing, InternalConnected))
            return;
        changed = storeStatusIfChanged(status);
    }
    if (changed)
        announce(status, chartRule);
}

void ServerCommunicator::onLoginFailed(const transport::GenericException &error)
{
    logDebug("\nServerCommunicator(%d)::onLoginFailed", id());
    const std::string text = error.getMessage();
    if (logoutUnderWay()) {
        // The host asked to log out: the logout job reports the end.
        logDebug("\nServerCommunicator(%d)::onLoginFailed - end", id());
        return;
    }
    logDebug("\nServerCommunicator(%d)::onLoginFailed - notify", id());
    m_statuses.notifyLoginFailed(text.c_str());
    releaseLoginState();
    logDebug("\nServerCommunicator(%d)::onLoginFailed - notify end", id());
    chartStatusDisconnectedFirst();

    bool changed = false;
    {
        platform::MutexGuard transition(m_statuses.transitionMutex());
        if (m_statuses.getInternalTradeSessionStatus() == InternalDisconnecting) {
            logDebug("\nServerCommunicator(%d)::onLoginFailed - end", id());
            return; // a logout from inside onLoginFailed ends this login
        }
        m_statuses.setInternalTradeSessionStatus(InternalDisconnected);
        changed = storeStatusIfChanged(Disconnected);
    }
    logDebug("\nServerCommunicator(%d)::onLoginFailed - end", id());
    if (changed) {
        announce(Disconnected, ChartRule::Apply);
        releaseOnDisconnect(); // the last step: it may destroy us
    }
}

bool ServerCommunicator::logoutUnderWay()
{
    platform::MutexGuard transition(m_statuses.transitionMutex());
    return m_statuses.getInternalTradeSessionStatus() == InternalDisconnecting;
}

void ServerCommunicator::onEndLoginJob()
{
    logDebug("\nServerCommunicator(%d)::onEndLoginJob", id());
    std::shared_ptr<LoginJob> job = getLoginJob();
    if (m_callbacks.mReleaseOnJobEnd)
        invokeCallback(m_callbacks.mReleaseOnJobEnd); // the last step: it may destroy us
}

// ---- Waiting for the jobs ---------------------------------------------------------------

std::shared_ptr<LoginJob> ServerCommunicator::getLoginJob() const
{
    platform::MutexGuard jobs(m_loginJobMutex);
    return m_loginJob;
}

std::shared_ptr<LogoutJob> ServerCommunicator::getLogoutJob() const
{
    platform::MutexGuard jobs(m_logoutJobMutex);
    return m_logoutJob;
}

void ServerCommunicator::waitAndDeleteTradeSessionLoginJob()
{
    logDebug("\nServerCommunicator(%d)::waitAndDeleteTradeSessionLoginJob", id());
    if (std::shared_ptr<LoginJob> job = getLoginJob(); job && !job->getHandle().isCurrentThread())
        waitForEnd(*job);
    logDebug("\nServerCommunicator(%d)::waitAndDeleteTradeSessionLoginJob - end", id());
}

void ServerCommunicator::waitAndDeletePriceSessionLoginJob()
{
    logDebug("\nServerCommunicator(%d)::waitAndDeletePriceSessionLoginJob", id());
    if (std::shared_ptr<ASeparateSessionLoginJob> job = getPriceSessionLoginJob())
        job->join(); // returns at once on the job's own thread
    logDebug("\nServerCommunicator(%d)::waitAndDeletePriceSessionLoginJob - end", id());
}

void ServerCommunicator::waitAndDeleteChartSessionLoginJob()
{
    logDebug("\nServerCommunicator(%d)::waitAndDeleteChartSessionLoginJob", id());
    if (std::shared_ptr<ASeparateSessionLoginJob> job = getChartSessionLoginJob())
        job->join();
    logDebug("\nServerCommunicator(%d)::waitAndDeleteChartSessionLoginJob - end", id());
}

void ServerCommunicator::waitAndDeleteSideLoginsStartJob()
{
    std::shared_ptr<SideLoginsStartJob> job;
    {
        platform::MutexGuard jobs(m_sideStartJobMutex);
        job = m_sideStartJob;
    }
    if (job)
        job->join(); // returns at once on the job's own thread
}

void ServerCommunicator::waitForAllSessionsLoginJobs()
{
    logDebug("\nServerCommunicator(%d)::waitAndDeleteAllSessionsLoginJobs", id());
    waitAndDeleteSideLoginsStartJob(); // it may start the chart and price jobs
    waitAndDeleteChartSessionLoginJob();
    waitAndDeletePriceSessionLoginJob();
    waitAndDeleteTradeSessionLoginJob();
    logDebug("\nServerCommunicator(%d)::waitAndDeleteAllSessionsLoginJobs - end", id());
}

void ServerCommunicator::waitAndDeleteLogoutJobs()
{
    logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs", id());
    if (std::shared_ptr<LogoutJob> job = getLogoutJob()) {
        logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs, job = %d", id(),
                 static_cast<int>(reinterpret_cast<std::intptr_t>(job.get())));
        job->cutOff();
        if (job->isCurrentThread()) {
            logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs : job->setDeletionFlag()", id());
        } else {
            logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs : jobThread->isCurrentThread() == false", id());
            waitForEnd(*job);
            logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs : job->wait() finished", id());
        }
    }
    logDebug("\nServerCommunicator(%d)::waitAndDeleteLogoutJobs - end", id());
}

void ServerCommunicator::waitForLogoutJob()
{
    std::shared_ptr<LogoutJob> job = getLogoutJob();
    if (!job || job->isCurrentThread())
        return;
    // The logout job waits for the login job: from the login job's thread, do not wait back.
    if (std::shared_ptr<LoginJob> login = getLoginJob(); login && login->getHandle().isCurrentThread())
        return;
    waitForEnd(*job);
}

void ServerCommunicator::waitAndDeleteAllSessionsLoginJobs()
{
    waitForAllSessionsLoginJobs();
    waitAndDeleteLogoutJobs();
    stopListening(kUnansweredAtLogout);
    closeAllSessions();
    if (m_callbacks.mOnSessionReset)
        m_callbacks.mOnSessionReset();
    releaseLoginState();
}

} // namespace ztg
