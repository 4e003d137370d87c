#include "platform/Thread.h"

#include <system_error>

namespace ztg::platform {
namespace {

// The started threads not yet joined. Both are trivially destructible: a thread may end
// its object after the process's static objects are gone.
constinit std::mutex g_listMutex;
constinit Thread *g_first = nullptr; // guarded by g_listMutex

} // namespace

void Thread::enlistLocked()
{
    m_previous = nullptr;
    m_next = g_first;
    if (g_first)
        g_first->m_previous = this;
    g_first = this;
    m_listed = true;
}

void Thread::unlist()
{
    std::lock_guard list(g_listMutex);
    if (!m_listed)
        return;
    (m_previous ? m_previous->m_next : g_first) = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_previous = m_next = nullptr;
    m_listed = false;
}

void Thread::detachAll()
{
    std::lock_guard list(g_listMutex);
    for (Thread *thread = g_first; thread; thread = thread->m_next) {
        std::unique_lock lock(thread->m_mutex, std::try_to_lock);
        if (lock.owns_lock() && thread->m_thread.joinable())
            thread->m_thread.detach();
    }
}

Thread::~Thread()
{
    unlist();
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
    std::lock_guard list(g_listMutex);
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
    enlistLocked();
    return true;
}

void Thread::join()
{
    if (getHandle().isCurrentThread())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable())
            m_thread.join();
    }
    unlist();
}

} // namespace ztg::platform
