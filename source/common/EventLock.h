#pragma once
// Event locks: the reference-counted, re-entrant locks under which events fire and
// connect. By default every thread has its own, kept in a thread-local slot; the lock of
// the thread that loaded the library is also published as the library-wide shared lock.
//
// References: every holder owns one reference, the calling thread's slot included (it is
// released when the thread ends, or by freeThreadEventLockSlot on the unloading thread),
// and so does the shared pointer (released by releaseSharedEventLock).
// Creating, sharing and publishing locks is serialised by one process-wide creation
// lock (a critical section, spin count 4000). Any thread may call these functions, except
// allocate/freeThreadEventLockSlot, which run at load and unload.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/CriticalSection.h"

namespace ztg {

class EventLock : private CThreadSafeAddRefImpl
{
public:
    static constexpr unsigned kSpinCount = 4000;

    /// A new lock with one reference for the caller.
    static Ref<EventLock> create() { return Ref<EventLock>::adopt(new EventLock); }

    int addRef() { return addRefImpl(); }
    /// Destroys the lock when the count reaches 0.
    int release() { return releaseImpl(); }

    void lock() { m_section.lock(); }
    bool try_lock() { return m_section.try_lock(); }
    void unlock() { m_section.unlock(); }

private:
    EventLock() : m_section(kSpinCount) {}

    platform::CriticalSection m_section;
};

/// Allocates the per-thread slot (load step). Later calls do nothing.
void allocateThreadEventLockSlot();

/// When the calling thread's slot holds a lock, adds a reference to it (the caller's to
/// release); otherwise creates one (allocating the slot first if needed) and stores it
/// there with the slot's reference.
void acquireThreadEventLock();

/// The calling thread's lock without a reference for the caller, or null.
EventLock *threadEventLock();

/// The calling thread's lock with a reference for the caller; a thread without one gets
/// one first (as acquireThreadEventLock does). Every event and connection list takes its
/// lock this way.
Ref<EventLock> takeThreadEventLock();

/// Puts the calling thread's later event objects under the shared lock: a thread whose
/// slot is empty gets the shared lock there (created and published first when none is),
/// with the slot's own reference. A thread that has a lock keeps it; when no shared lock
/// is published, its lock becomes the shared one.
void adoptSharedEventLock();

/// Gives the calling thread a lock when it has none, then publishes that lock as the
/// shared one (the shared pointer takes its own reference, replacing any earlier one).
void publishThreadEventLockAsShared();

/// The shared lock with a reference for the caller, or null when none is published.
Ref<EventLock> sharedEventLock();

/// Clears the shared pointer and drops its reference.
void releaseSharedEventLock();

/// Unload step: drops the calling thread's slot reference, frees the slot. Locks still
/// held by other threads' slots are forgotten.
void freeThreadEventLockSlot();

} // namespace ztg
