#pragma once
// BlockingQueue<Entry>: the item store of an event queue: entry pointers, first in first
// out, at most 1,025 (a push is refused once more than 1,024 are queued). The store only
// keeps pointers; what an entry references is the owner's business.
//
// One mutex guards the items and the flags; takes wait on one condition variable, which
// every accepted push and the stop signal. stop () refuses later pushes, wakes every
// waiting take (they return false) and returns once no take is inside, handing back the
// entries still queued. Any thread may call anything until stop has returned.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace ztg {

template <class Entry>
class BlockingQueue
{
public:
    static constexpr std::size_t kMaximum = 1024;
    using Entries = std::deque<Entry *>;

    enum class Pushed
    {
        Accepted,
        Full,
        Stopped
    };

    Pushed push(Entry *entry)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_accepting)
                return Pushed::Stopped;
            if (m_items.size() > kMaximum)
                return Pushed::Full;
            m_items.push_back(entry);
        }
        m_itemOrStop.notify_one();
        return Pushed::Accepted;
    }

    bool isEmpty() const
    {
        std::lock_guard lock(m_mutex);
        return m_items.empty();
    }

    /// Waits until an entry is queued and takes it (true); false once stopped.
    bool pop(Entry *&entry)
    {
        return take(entry, [](std::unique_lock<std::mutex> &lock, std::condition_variable &signal, auto ready) {
            signal.wait(lock, ready);
        });
    }

    /// As pop, giving up (false) after limit.
    bool popFor(Entry *&entry, std::chrono::milliseconds limit)
    {
        return take(entry, [limit](std::unique_lock<std::mutex> &lock, std::condition_variable &signal, auto ready) {
            signal.wait_for(lock, limit, ready);
        });
    }

    /// As pop, giving up (false) once keepWaiting () answers false; it is asked before
    /// every wait and then at least every pollInterval.
    template <class KeepWaiting>
    bool popWhile(Entry *&entry, KeepWaiting keepWaiting, std::chrono::milliseconds pollInterval)
    {
        return take(entry, [&](std::unique_lock<std::mutex> &lock, std::condition_variable &signal, auto ready) {
            while (!ready() && keepWaiting())
                signal.wait_for(lock, pollInterval, ready);
        });
    }

    /// Takes waiting or running right now (a snapshot).
    int takesInside() const
    {
        std::lock_guard lock(m_mutex);
        return m_takesInside;
    }

    /// Every queued entry, front first, without waiting.
    Entries takeAll()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_items, {});
    }

    Entries stop()
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_accepting = false;
        Entries left = std::exchange(m_items, {});
        m_itemOrStop.notify_all();
        m_takeLeft.wait(lock, [this] { return m_takesInside == 0; });
        return left;
    }

private:
    template <class Wait>
    bool take(Entry *&entry, Wait wait)
    {
        entry = nullptr;
        std::unique_lock lock(m_mutex);
        ++m_takesInside;
        auto ready = [this] { return m_stopped || !m_items.empty(); };
        wait(lock, m_itemOrStop, ready);
        const bool taken = !m_stopped && !m_items.empty();
        if (taken) {
            entry = m_items.front();
            m_items.pop_front();
        }
        if (--m_takesInside == 0 && m_stopped)
            m_takeLeft.notify_all();
        return taken;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_itemOrStop; // an entry queued, or stopped
    std::condition_variable m_takeLeft;   // the last take inside left after the stop
    Entries m_items;                      // guarded by m_mutex, as are the fields below
    bool m_stopped = false;
    bool m_accepting = true;
    int m_takesInside = 0;
};

} // namespace ztg
