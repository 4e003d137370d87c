/*
 * Reports queued by post() pass to a worker thread, which takes them out one by one and calls the
 * deliver function. start() launches that worker with a hold on the owner. stop() clears the queue
 * and makes the worker leave its loop and drop the owner.
 */
#include "transport/StatusDispatcher.h"

#include "transport/ConnectionThreads.h"

namespace ztg::transport {

StatusDispatcher::~StatusDispatcher()
{
    stop();
    if (m_thread.joinable()) {
        // The worker's own owner.reset() can lead here, and a thread cannot join itself, so the
        // thread object is given away instead.
        if (std::this_thread::get_id() == m_thread.get_id())
            ConnectionThreads::adopt(std::move(m_thread));
        else
            m_thread.join();
    }
}

void StatusDispatcher::start(std::shared_ptr<void> owner, Deliver deliver)
{
    m_deliver = std::move(deliver);
    ConnectionThreads::started();
    m_thread = std::thread([this, owner = std::move(owner)]() mutable { run(std::move(owner)); });
    m_threadId = m_thread.get_id();
}

void StatusDispatcher::handOverThread()
{
    if (m_thread.joinable() && !isStatusThread())
        ConnectionThreads::handOver(std::move(m_thread));
}

void StatusDispatcher::post(int statusCode, int messageCode, std::string text)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_queue.emplace_back(statusCode, messageCode, std::move(text));
    }
    m_wake.notify_one();
}

void StatusDispatcher::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_queue.clear();
    }
    m_wake.notify_one();
}

void StatusDispatcher::run(std::shared_ptr<void> owner)
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stopped || !m_queue.empty(); });
        if (m_stopped)
            break;
        SessionStatusReport report = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked before delivery, so a slow listener holds up neither post() nor stop() and may
        // call either itself.
        lock.unlock();
        m_deliver(report);
    }
    // Cleared first, because dropping the owner may free this object; no member may be touched
    // after that.
    m_deliver = nullptr;
    owner.reset(); // may destroy the connection (and this dispatcher) on this thread
    ConnectionThreads::ended();
}

} // namespace ztg::transport
