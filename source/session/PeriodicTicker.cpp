#include "session/PeriodicTicker.h"

#include <condition_variable>
#include <mutex>

namespace ztg {

struct PeriodicTicker::State
{
    std::chrono::milliseconds period;
    std::function<void()> tick;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false; // guarded by mutex

    void run()
    {
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, period, [this] { return stopping; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
};

PeriodicTicker::PeriodicTicker(std::chrono::milliseconds period, std::function<void()> tick)
    : m_state(std::make_shared<State>())
{
    m_state->period = period;
    m_state->tick = std::move(tick);
    m_thread = std::thread([state = m_state] { state->run(); });
}

PeriodicTicker::~PeriodicTicker()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

} // namespace ztg
