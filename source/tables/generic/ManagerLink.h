#pragma once
// The link of a table (its events processor and event queues with it) back to the manager
// that owns it. A host may keep a table after its manager is gone: the manager cuts the
// link first thing in its destruction, and a user takes the manager with a reference, so
// it never reaches a manager that is going.
// Threads: any. m_mutex guards m_manager and is held only to take the reference, never
// while the manager is called.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"

namespace ztg {

/// A manager held for the length of an expression or a scope; reads as a manager pointer.
class HeldManager : public Ref<ICommonTableManager>
{
public:
    HeldManager() = default;
    explicit HeldManager(Ref<ICommonTableManager> manager) : Ref(std::move(manager)) {}
    operator ICommonTableManager *() const noexcept { return get(); }
};

class ManagerLink final : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    explicit ManagerLink(ICommonTableManager *manager) noexcept : m_manager(manager) {}

    /// The manager with a reference, or null once the link is cut or the manager going.
    HeldManager get() const
    {
        platform::MutexGuard guard(m_mutex);
        if (!m_manager || !m_manager->addRefUnlessGoing())
            return {};
        return HeldManager(Ref<ICommonTableManager>::adopt(m_manager));
    }

    /// The manager is going: no later get reaches it.
    void cut()
    {
        platform::MutexGuard guard(m_mutex);
        m_manager = nullptr;
    }

private:
    mutable platform::Mutex m_mutex;
    ICommonTableManager *m_manager; // guarded by m_mutex
};

} // namespace ztg
