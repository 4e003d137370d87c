#include "session/LogoutJob.h"

#include "session/ServerCommunicator.h"

#include <memory>

namespace ztg {

LogoutJob::LogoutJob(ServerCommunicator *communicator)
    : m_communicator(communicator), m_releaseOnJobEnd(communicator->callbacks().mReleaseOnJobEnd)
{
}

LogoutJob::~LogoutJob() { join(); }

int LogoutJob::run()
{
    m_runner.store(std::this_thread::get_id(), std::memory_order_release);
    ServerCommunicator *c = communicator();
    if (!c) {
        // Cut off before it began: the session reference taken for the job still goes back.
        if (m_releaseOnJobEnd)
            m_releaseOnJobEnd();
        m_endEvent.set();
        return 0;
    }
    std::shared_ptr<LogoutJob> self = c->getLogoutJob(); // the job outlives its run
    c->waitForAllSessionsLoginJobs();
    if ((c = communicator())) {
        c->getMessageListener().stop();
        c->closePriceSession();
        c->closeChartSession();
        c->closeTradeSession();
        if (c->callbacks().mOnSessionReset)
            c->callbacks().mOnSessionReset();
        c->releaseLoginState();
    }
    // Given back even when cut off: the session outlives its communicator then.
    if (m_releaseOnJobEnd)
        m_releaseOnJobEnd();
    if ((c = communicator()))
        c->finishLogout();
    if ((c = communicator()))
        c->onEndLogoutJob();
    m_endEvent.set();
    return 0;
}

} // namespace ztg
