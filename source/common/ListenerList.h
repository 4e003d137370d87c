#pragma once
// ListenerList<T>: the thread-safe list of reference-counted listeners (T derives from
// IAddRef). Each entry holds one reference; the same listener may stand in it more than
// once. Listeners are never called under the list's lock: notify on a snapshot.
//
// One re-entrant mutex guards the entries. Any thread may call any operation at any
// time. References are dropped outside the lock (remove, and snapshots released by the
// caller), so a listener's destructor may use the list. Destroying the list releases the
// entries still in it. Null listeners are ignored.
#include "common/Ref.h"
#include "platform/Mutex.h"

#include <algorithm>
#include <vector>

namespace ztg {

template <class T>
class ListenerList
{
public:
    /// Entries in order, each with its own reference; dropping it releases them.
    using Snapshot = std::vector<Ref<T>>;

    ListenerList() = default;
    ListenerList(const ListenerList &) = delete;
    ListenerList &operator=(const ListenerList &) = delete;

    /// Appends the listener (no test for one already there).
    void add(T *listener) { insert(listener, false); }

    /// Appends the listener unless it already stands in the list.
    void addOnce(T *listener)
    {
        if (!listener)
            return;
        Ref<T> entry = Ref<T>::share(listener); // referenced before the lock, dropped after it
        platform::MutexGuard guard(m_mutex);
        if (std::find(m_entries.begin(), m_entries.end(), listener) == m_entries.end())
            m_entries.push_back(std::move(entry));
    }

    /// Inserts the listener before the first entry, so it is notified first.
    void addFront(T *listener) { insert(listener, true); }

    /// Removes the first entry equal to the listener; nothing when it is not there.
    void remove(T *listener)
    {
        Ref<T> removed; // released after the guard
        platform::MutexGuard guard(m_mutex);
        auto found = std::find(m_entries.begin(), m_entries.end(), listener);
        if (found == m_entries.end())
            return;
        removed = std::move(*found);
        m_entries.erase(found);
    }

    /// Replaces the caller's snapshot with every entry in order.
    void getSnapshot(Snapshot &snapshot) const
    {
        Snapshot previous; // released after the guard
        previous.swap(snapshot);
        platform::MutexGuard guard(m_mutex);
        snapshot = m_entries;
    }

    std::size_t size() const
    {
        platform::MutexGuard guard(m_mutex);
        return m_entries.size();
    }

private:
    void insert(T *listener, bool atFront)
    {
        if (!listener)
            return;
        Ref<T> entry = Ref<T>::share(listener); // referenced before the lock
        platform::MutexGuard guard(m_mutex);
        m_entries.insert(atFront ? m_entries.begin() : m_entries.end(), std::move(entry));
    }

    mutable platform::Mutex m_mutex;
    Snapshot m_entries; // guarded by m_mutex
};

} // namespace ztg
