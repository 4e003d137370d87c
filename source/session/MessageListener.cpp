#include "session/MessageListener.h"

namespace ztg {

void CMessageListener::onMessage(transport::IUserSession *, transport::IFieldGroup *)
{
    platform::MutexGuard dispatch(m_dispatchLock);
    if (isStopped())
        return;
    // Messages are sorted into updates, responses and rejects once the response objects
    // exist; until then they are dropped here.
}

void CMessageListener::stop()
{
    {
        platform::MutexGuard guard(m_stopLock);
        m_stopped.store(true, std::memory_order_release);
    }
    // Taking the dispatch lock waits for a message being handled on another thread.
    platform::MutexGuard dispatch(m_dispatchLock);
    m_stopped.store(true, std::memory_order_release);
}

void CMessageListener::resume()
{
    platform::MutexGuard guard(m_stopLock);
    m_stopped.store(false, std::memory_order_release);
}

void CMessageListener::notifyEndListen(transport::IUserSession *)
{
    // No listener waits for the answers of a closing connection yet.
}

} // namespace ztg
