#pragma once
// ConnectionList: the connections one side of the signal/slot library holds. An event
// (Cpp::Event) is a list of the connections it fires; a receiver keeps a plain list of
// the connections made on its behalf, so that destroying it disconnects them all.
//
// Lock: every list holds one reference on an EventLock, the constructing thread's (see
// adoptSharedEventLock for objects of several threads under one lock). It guards the
// array, the firing copy, the fire depth and the retired connections. Two locks are
// always entered lower address first; a list's lock alone is held while a connection's
// other lock is entered only when the list's lock is the lower one.
//
// A fire moves the array aside and walks it; a connect or disconnect during the fire
// copies it back first. A connection unlinked during a fire of its event stays alive
// (retired) until the outermost fire of that event ends, and is not called again.
#include "common/EventLock.h"
#include "common/Ref.h"
#include "common/events/AbstractConnection.h"
#include "common/events/ConnectionTarget.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace Cpp::Private::Events {

class ConnectionList
{
public:
    ConnectionList();
    /// Disconnects every connection the list takes part in, on both sides.
    ~ConnectionList();
    ConnectionList(const ConnectionList &) = delete;
    ConnectionList &operator=(const ConnectionList &) = delete;

    /// Links a new connection into the sender event and the receiver list, taking one
    /// reference on it for each. Not called by a fire already in progress.
    static void connect(ConnectionList &sender, ConnectionList &receiver, AbstractConnection &connection);

    /// Removes the first connection (in connection order) whose other side is `other`
    /// and whose target is `target`; false, with nothing released, when none matches.
    bool disconnect(const ConnectionList &other, const ConnectionTarget &target);

    /// Unlinks every connection of the list from both sides.
    void disconnectAll();

    /// Whether a connection of the list has `other` as its other side; during a fire of
    /// the list it answers from the copy being fired.
    bool contains(const ConnectionList &other) const;

protected:
    using Array = std::vector<AbstractConnection *>;

    /// What one fire walks, under the list's lock: the array moved aside, or for a fire
    /// from inside a fire of the same list, the copy that the outer fire walks.
    class FireScope
    {
    public:
        explicit FireScope(ConnectionList &list) noexcept;
        ~FireScope();
        FireScope(const FireScope &) = delete;
        FireScope &operator=(const FireScope &) = delete;

        const Array &walked() const noexcept { return *m_walked; }

    private:
        ConnectionList &m_list;
        Array m_local;
        const Array *m_walked;
        bool m_owner = false;
    };

    ztg::EventLock &lock() const noexcept { return *m_lock; }

    /// Whether any connection is linked, read without the lock: a fire of an event that
    /// nobody listens to (most instruments' price events) takes no lock. A connect made on
    /// another thread at the same moment is the same as one made just after the fire.
    bool hasConnections() const noexcept { return m_linked.load() != 0; }

private:
    friend class AbstractConnection;

    // Each side of a connection: its list pointer and its index in that list's array.
    struct Side
    {
        ConnectionList *AbstractConnection::*list;
        std::ptrdiff_t AbstractConnection::*index;
    };
    static constexpr Side kSenderSide{&AbstractConnection::m_sender, &AbstractConnection::m_senderIndex};
    static constexpr Side kReceiverSide{&AbstractConnection::m_receiver, &AbstractConnection::m_receiverIndex};

    void restoreFromFiringCopyLocked();
    void attachLocked(AbstractConnection &connection, Side side);
    // The last entry takes the removed one's place; may release the connection.
    void detachLocked(AbstractConnection &connection, Side side);
    void releaseRetiredLocked() noexcept;
    // A connection that links to `other` (on either side) and, when given, calls `target`.
    static bool linksTo(const AbstractConnection *connection, const ConnectionList *other,
                        const ConnectionTarget *target) noexcept;

    const ztg::Ref<ztg::EventLock> m_lock;
    Array m_connections;
    const Array *m_firingCopy = nullptr; // the array a fire is walking, or null
    unsigned m_fireDepth = 0;            // fires of this list in progress (one thread)
    Array m_retired;                     // unlinked during a fire, one reference each
    std::atomic<std::size_t> m_linked{0}; // connections attached, written under the lock
};

} // namespace Cpp::Private::Events
