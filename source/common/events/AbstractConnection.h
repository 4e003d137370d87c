#pragma once
// One link between a sender event and a receiver-side connection list. It holds a
// reference on the lock of each list (the lower address first; both may be one lock) and
// is referenced once by each list that holds it: it lives until both lists have let it go
// (and, when unlinked during a fire of its event, until that fire has ended).
//
// Its list pointers and indexes are guarded by both locks together: they change only
// with both held (connect, unlink). Its target and locks are fixed at connect.
#include "common/EventLock.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "common/events/ConnectionTarget.h"

#include <cstddef>

namespace Cpp {
template <class...>
class Event;
}

namespace Cpp::Private::Events {

class ConnectionList;

class AbstractConnection : private ztg::CThreadSafeAddRefImpl
{
public:
    int addRef() { return addRefImpl(); }
    int release() { return releaseImpl(); }

    const ConnectionTarget &target() const noexcept { return m_target; }

    /// Takes both locks in order and unlinks the connection from both lists; harmless on a
    /// connection already unlinked. The caller holds a reference on the connection.
    void disconnect();

protected:
    explicit AbstractConnection(const ConnectionTarget &target) noexcept : m_target(target) {}
    ~AbstractConnection() override = default; // the second lock's reference goes first

private:
    friend class ConnectionList;
    template <class...>
    friend class ::Cpp::Event;

    // Removes the connection from both lists (both locks held); may destroy it.
    void unlinkLocked();

    ztg::Ref<ztg::EventLock> m_firstLock;  // lower address
    ztg::Ref<ztg::EventLock> m_secondLock; // released first
    const ConnectionTarget m_target;
    ConnectionList *m_sender = nullptr; // null once unlinked
    std::ptrdiff_t m_senderIndex = -1;
    ConnectionList *m_receiver = nullptr; // null once unlinked
    std::ptrdiff_t m_receiverIndex = -1;
};

} // namespace Cpp::Private::Events
