/*
 * Keeps one event lock per thread in a thread-local slot and one library-wide shared pointer, each
 * owning its own reference. Changes to either run under creationLock(), while threadEventLock()
 * reads only the caller's own slot and takes no lock. The slot must be allocated before a lock is
 * stored in it, which ensureThreadLockLocked() sees to itself.
 */
#include "common/EventLock.h"

#include "platform/ThreadLocalSlot.h"

namespace ztg {
namespace {

// Constant-initialised, so it is usable before any static constructor of the library runs.
constinit platform::ThreadLocalSlot g_slot;

platform::CriticalSection &creationLock()
{
    static platform::CriticalSection lock(EventLock::kSpinCount);
    return lock;
}

Ref<EventLock> &sharedLock() // guarded by creationLock()
{
    static Ref<EventLock> shared;
    return shared;
}

void releaseOnThreadExit(void *lock) { static_cast<EventLock *>(lock)->release(); }

EventLock *slotLock() { return static_cast<EventLock *>(g_slot.get()); }

// Requires creationLock().
EventLock *ensureThreadLockLocked()
{
    g_slot.allocate(releaseOnThreadExit);
    if (EventLock *lock = slotLock())
        return lock;
    EventLock *created = EventLock::create().detach(); // the slot's reference
    g_slot.set(created);
    return created;
}

} // namespace

void allocateThreadEventLockSlot()
{
    platform::CriticalSectionGuard guard(creationLock());
    g_slot.allocate(releaseOnThreadExit);
}

void acquireThreadEventLock()
{
    platform::CriticalSectionGuard guard(creationLock());
    if (EventLock *lock = slotLock())
        lock->addRef();
    else
        ensureThreadLockLocked();
}

EventLock *threadEventLock() { return slotLock(); }

void publishThreadEventLockAsShared()
{
    // Declared before the guard, so it is destroyed after it: a last release then destroys the old
    // lock outside the creation lock.
    Ref<EventLock> previous; // released after the guard
    platform::CriticalSectionGuard guard(creationLock());
    previous = std::move(sharedLock());
    // A lock created here ends with two references, the slot's and the shared pointer's.
    sharedLock() = Ref<EventLock>::share(ensureThreadLockLocked());
}

Ref<EventLock> sharedEventLock()
{
    platform::CriticalSectionGuard guard(creationLock());
    // The copy takes its reference under the guard, before a concurrent releaseSharedEventLock can
    // drop the last one.
    return sharedLock();
}

void releaseSharedEventLock()
{
    Ref<EventLock> released; // released after the guard
    platform::CriticalSectionGuard guard(creationLock());
    released = std::move(sharedLock());
}

void freeThreadEventLockSlot()
{
    Ref<EventLock> released; // released after the guard
    platform::CriticalSectionGuard guard(creationLock());
    released = Ref<EventLock>::adopt(slotLock());
    g_slot.set(nullptr);
    g_slot.free();
}

} // namespace ztg
