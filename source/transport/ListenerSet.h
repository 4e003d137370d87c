#pragma once
// The subscribed listeners of one connection (message or status listeners).
// subscribe adds a listener once, with a reference; unsubscribe removes it and drops
// that reference. forEach calls the listeners on a snapshot, outside the lock, so a
// listener may subscribe or unsubscribe (itself or others) from inside its call; each
// listener is held by a reference while it is called. A listener unsubscribed before its
// turn in a running forEach is skipped, so no call begins after unsubscribe has returned
// (a call already running on another thread finishes; unsubscribe does not wait for it,
// which keeps a listener that takes its own locks from deadlocking against it).
// Any thread may call any operation. m_mutex guards m_listeners.
#include "common/Ref.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace ztg::transport {

template <class Listener>
class ListenerSet
{
public:
    void subscribe(Listener *listener)
    {
        if (!listener)
            return;
        std::lock_guard lock(m_mutex);
        if (indexOfLocked(listener) < 0)
            m_listeners.push_back(Ref<Listener>::share(listener));
    }

    void unsubscribe(Listener *listener)
    {
        Ref<Listener> removed; // released outside the lock
        {
            std::lock_guard lock(m_mutex);
            const int index = indexOfLocked(listener);
            if (index < 0)
                return;
            removed = std::move(m_listeners[static_cast<size_t>(index)]);
            m_listeners.erase(m_listeners.begin() + index);
        }
    }

    template <class Fn>
    void forEach(Fn &&call)
    {
        std::vector<Ref<Listener>> snapshot;
        {
            std::lock_guard lock(m_mutex);
            if (m_listeners.empty())
                return;
            snapshot = m_listeners;
        }
        for (const Ref<Listener> &listener : snapshot)
            if (isSubscribed(listener.get()))
                call(listener.get());
    }

    bool isSubscribed(Listener *listener)
    {
        std::lock_guard lock(m_mutex);
        return indexOfLocked(listener) >= 0;
    }

    void clear()
    {
        std::vector<Ref<Listener>> removed;
        std::lock_guard lock(m_mutex);
        removed.swap(m_listeners);
    }

private:
    int indexOfLocked(Listener *listener) const
    {
        const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                     [&](const Ref<Listener> &l) { return l.get() == listener; });
        return it == m_listeners.end() ? -1 : static_cast<int>(it - m_listeners.begin());
    }

    std::mutex m_mutex;
    std::vector<Ref<Listener>> m_listeners;
};

} // namespace ztg::transport
