#pragma once
// ListenerList<T>: the thread-safe list of reference-counted listeners (T derives from
// IAddRef). Each entry holds one reference; the same listener may stand in it more than
// once. Listeners are never called under the list's lock: notify on a snapshot.
//
// The entries are copy-on-write: a change builds a new vector under the list's re-entrant
// mutex and swaps it in, so a snapshot only shares the present vector (no copy, no
// allocation, no reference per entry). Any thread may call any operation at any time.
// References are dropped outside the lock (the vector a change replaced, and snapshots
// released by the caller), so a listener's destructor may use the list. Destroying the
// list releases the entries no snapshot still holds. Null listeners are ignored.
#include "common/Ref.h"
#include "platform/Mutex.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ztg {

template <class T>
class ListenerList
{
    using Entries = std::vector<Ref<T>>;
    using Shared = std::shared_ptr<const Entries>;

public:
    /// The entries in order as they stood when taken; the listeners stay alive while it
    /// is held.
    class Snapshot
    {
    public:
        Snapshot() = default;
        typename Entries::const_iterator begin() const { return entries().begin(); }
        typename Entries::const_iterator end() const { return entries().end(); }
        std::size_t size() const { return entries().size(); }
        bool empty() const { return entries().empty(); }
        const Ref<T> &front() const { return entries().front(); }
        const Ref<T> &operator[](std::size_t index) const { return entries()[index]; }
        void swap(Snapshot &other) noexcept { m_entries.swap(other.m_entries); }
        void clear() noexcept { m_entries.reset(); }

    private:
        friend class ListenerList;
        const Entries &entries() const
        {
            static const Entries none;
            return m_entries ? *m_entries : none;
        }
        Shared m_entries;
    };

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
        Ref<T> entry = Ref<T>::share(listener); // referenced before the lock
        Shared replaced;                        // released after the guard
        platform::MutexGuard guard(m_mutex);
        const Entries &present = entries();
        if (std::find(present.begin(), present.end(), listener) != present.end())
            return;
        Entries changed = present;
        changed.push_back(std::move(entry));
        replaced = publish(std::move(changed));
    }

    /// Inserts the listener before the first entry, so it is notified first.
    void addFront(T *listener) { insert(listener, true); }

    /// Removes the first entry equal to the listener; nothing when it is not there.
    void remove(T *listener)
    {
        Shared replaced; // released after the guard
        platform::MutexGuard guard(m_mutex);
        const Entries &present = entries();
        const auto found = std::find(present.begin(), present.end(), listener);
        if (found == present.end())
            return;
        Entries changed;
        changed.reserve(present.size() - 1);
        changed.insert(changed.end(), present.begin(), found);
        changed.insert(changed.end(), std::next(found), present.end());
        replaced = publish(std::move(changed));
    }

    /// Replaces the caller's snapshot with every entry in order.
    void getSnapshot(Snapshot &snapshot) const
    {
        Snapshot previous; // released after the guard
        previous.swap(snapshot);
        platform::MutexGuard guard(m_mutex);
        snapshot.m_entries = m_entries;
    }

    std::size_t size() const
    {
        platform::MutexGuard guard(m_mutex);
        return entries().size();
    }

private:
    void insert(T *listener, bool atFront)
    {
        if (!listener)
            return;
        Ref<T> entry = Ref<T>::share(listener); // referenced before the lock
        Shared replaced;                        // released after the guard
        platform::MutexGuard guard(m_mutex);
        Entries changed;
        changed.reserve(entries().size() + 1);
        if (atFront)
            changed.push_back(std::move(entry));
        changed.insert(changed.end(), entries().begin(), entries().end());
        if (!atFront)
            changed.push_back(std::move(entry));
        replaced = publish(std::move(changed));
    }

    // Callers hold m_mutex.
    const Entries &entries() const
    {
        static const Entries none;
        return m_entries ? *m_entries : none;
    }
    Shared publish(Entries changed)
    {
        Shared replaced = std::move(m_entries);
        m_entries = std::make_shared<const Entries>(std::move(changed));
        return replaced;
    }

    mutable platform::Mutex m_mutex;
    Shared m_entries; // guarded by m_mutex
};

} // namespace ztg
