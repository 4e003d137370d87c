#include "platform/AutoResetEvent.h"

namespace ztg::platform {

void AutoResetEvent::set()
{
    // Notified under the mutex: the woken waiter may destroy the event as soon as it
    // returns, so set() must be done with the event before the mutex is free.
    std::lock_guard lock(m_mutex);
    m_signalled = true;
    m_signal.notify_one();
}

void AutoResetEvent::wait()
{
    std::unique_lock lock(m_mutex);
    m_signal.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_signal.wait_for(lock, timeout, [this] { return m_signalled; }))
        return false;
    m_signalled = false;
    return true;
}

} // namespace ztg::platform
