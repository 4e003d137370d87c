#include "platform/Thread.h"

#include <system_error>

namespace ztg::platform {

Thread::~Thread()
{
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool Thread::start()
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return false;
    try {
        m_thread = std::thread([this] {
            // Set here too, so that run() sees its own handle even before start() returns.
            m_id.store(std::this_thread::get_id(), std::memory_order_release);
            run();
        });
    } catch (const std::system_error &) {
        return false;
    }
    m_id.store(m_thread.get_id(), std::memory_order_release);
    m_started = true;
    return true;
}

void Thread::join()
{
    if (getHandle().isCurrentThread())
        return;
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ztg::platform
