/*
 * Keeps each connection in two arrays at once, the sender's and the receiver's, and stores its
 * index in both so that removal needs no search. Links change only through attachLocked and
 * detachLocked, with the locks of both lists held. A fire takes the array out of the list;
 * whatever changes the list first puts a copy back, and the fire walks on undisturbed. References
 * dropped during a fire wait in m_retired until the fire depth is back at 0.
 */
#include "common/events/ConnectionList.h"

#include <mutex>
#include <utility>

namespace Cpp::Private::Events {
namespace {

using ztg::EventLock;
using ztg::Ref;

// Both locks of a connection, lower address first, each with a reference of its own: the
// unlink they guard may destroy the connection and with it its references.
class LockPairGuard
{
public:
    LockPairGuard(const Ref<EventLock> &first, const Ref<EventLock> &second) : m_first(first), m_second(second)
    {
        // Two lists may share one lock, which is then entered twice here; this relies on the lock
        // being re-entrant.
        m_first->lock();
        m_second->lock();
    }
    ~LockPairGuard()
    {
        m_second->unlock();
        m_first->unlock();
    }
    LockPairGuard(const LockPairGuard &) = delete;
    LockPairGuard &operator=(const LockPairGuard &) = delete;

private:
    Ref<EventLock> m_first, m_second;
};

} // namespace

void AbstractConnection::disconnect()
{
    LockPairGuard guard(m_firstLock, m_secondLock);
    unlinkLocked();
}

void AbstractConnection::unlinkLocked()
{
    // Another thread may have unlinked the connection while the caller waited for the locks.
    if (!m_sender && !m_receiver)
        return;
    ConnectionList *receiver = m_receiver;
    // The sender's reference may go here; the receiver's still keeps the connection alive for the
    // next call.
    m_sender->detachLocked(*this, ConnectionList::kSenderSide);
    receiver->detachLocked(*this, ConnectionList::kReceiverSide); // may destroy the connection
}

ConnectionList::ConnectionList() : m_lock(ztg::takeThreadEventLock()) {}

ConnectionList::~ConnectionList() { disconnectAll(); }

void ConnectionList::connect(ConnectionList &sender, ConnectionList &receiver, AbstractConnection &connection)
{
    connection.m_firstLock = sender.m_lock;
    connection.m_secondLock = receiver.m_lock;
    // Sorted before the guard is built, since it enters the locks in the order given and every
    // pair must be entered lower address first.
    if (connection.m_secondLock.get() < connection.m_firstLock.get())
        std::swap(connection.m_firstLock, connection.m_secondLock);
    LockPairGuard guard(connection.m_firstLock, connection.m_secondLock);
    sender.attachLocked(connection, kSenderSide);
    receiver.attachLocked(connection, kReceiverSide);
}

bool ConnectionList::disconnect(const ConnectionList &other, const ConnectionTarget &target)
{
    const Ref<EventLock> lock = m_lock;
    std::unique_lock guard(*lock);
    // During a fire m_connections is empty, so the search needs the array back first.
    restoreFromFiringCopyLocked();
    AbstractConnection *found = nullptr;
    for (AbstractConnection *connection : m_connections) {
        if (linksTo(connection, &other, &target)) {
            found = connection;
            break;
        }
    }
    if (!found)
        return false;
    if (found->m_firstLock == m_lock) {
        // A reference of its own, because unlinking may destroy the connection together with its
        // hold on this lock, which still has to be unlocked.
        const Ref<EventLock> second = found->m_secondLock;
        std::lock_guard secondGuard(*second);
        found->unlinkLocked();
        return true;
    }
    // Our lock is the higher one: let it go and take the pair in order.
    const Ref<AbstractConnection> held = Ref<AbstractConnection>::share(found);
    // In the gap before the pair is taken another thread may unlink the connection; held keeps it
    // alive, and the second unlink then does nothing.
    guard.unlock();
    held->disconnect();
    return true;
}

void ConnectionList::disconnectAll()
{
    std::vector<Ref<AbstractConnection>> aside;
    {
        const Ref<EventLock> lock = m_lock;
        std::lock_guard guard(*lock);
        restoreFromFiringCopyLocked();
        // With A and C unlinkable here and B not, [A, B, C] becomes [C, B], then [B], all at index
        // 0; B is then set aside and the index moves on.
        for (std::size_t i = 0; i < m_connections.size();) {
            AbstractConnection *connection = m_connections[i];
            if (connection->m_firstLock == m_lock) {
                const Ref<EventLock> second = connection->m_secondLock;
                std::lock_guard secondGuard(*second);
                connection->unlinkLocked(); // the last entry moves to i
            } else {
                aside.push_back(Ref<AbstractConnection>::share(connection));
                ++i;
            }
        }
    }
    // Our own lock has been let go by now, so each pair can be entered in address order.
    for (const Ref<AbstractConnection> &connection : aside)
        connection->disconnect();
}

bool ConnectionList::contains(const ConnectionList &other) const
{
    const Ref<EventLock> lock = m_lock;
    std::lock_guard guard(*lock);
    for (const AbstractConnection *connection : m_firingCopy ? *m_firingCopy : m_connections) {
        if (linksTo(connection, &other, nullptr))
            return true;
    }
    return false;
}

void ConnectionList::restoreFromFiringCopyLocked()
{
    if (!m_firingCopy)
        return;
    m_connections = *m_firingCopy; // the fire goes on walking its own copy
    // Null also tells the FireScope that its array is outdated and must not be moved back.
    m_firingCopy = nullptr;
}

void ConnectionList::attachLocked(AbstractConnection &connection, Side side)
{
    restoreFromFiringCopyLocked();
    m_connections.push_back(&connection);
    connection.*side.list = this;
    connection.*side.index = static_cast<std::ptrdiff_t>(m_connections.size() - 1);
    connection.addRef();
    m_linked.fetch_add(1);
}

void ConnectionList::detachLocked(AbstractConnection &connection, Side side)
{
    restoreFromFiringCopyLocked();
    const std::ptrdiff_t index = connection.*side.index;
    const auto lastIndex = static_cast<std::ptrdiff_t>(m_connections.size() - 1);
    AbstractConnection *last = m_connections.back();
    // Removing B from [A, B, C, D] gives [A, D, C], and D's stored index changes from 3 to 1.
    if (index != lastIndex) {
        m_connections[index] = last;
        // The moved entry's index on the side by which it belongs to this list.
        const Side moved = last->m_sender == this && last->m_senderIndex == lastIndex ? kSenderSide : kReceiverSide;
        last->*moved.index = index;
    }
    m_connections.pop_back();
    m_linked.fetch_sub(1);
    connection.*side.list = nullptr;
    connection.*side.index = -1;
    // The list's reference moves to m_retired uncounted; releaseRetiredLocked gives it up later.
    if (m_fireDepth > 0)
        m_retired.push_back(&connection); // a fire may still hold its pointer
    else
        connection.release();
}

void ConnectionList::releaseRetiredLocked() noexcept
{
    Array retired;
    // Emptied before the first release, so the loop walks an array the list no longer uses.
    retired.swap(m_retired);
    for (AbstractConnection *connection : retired)
        connection->release();
}

// The list's lock must be held from here until the scope has ended.
ConnectionList::FireScope::FireScope(ConnectionList &list) noexcept : m_list(list)
{
    ++list.m_fireDepth;
    if (list.m_firingCopy) {
        // A fire from inside a fire of this list, with nothing changed since the outer
        // one began: walk what the outer one walks, and leave the list to it.
        m_walked = list.m_firingCopy;
        return;
    }
    m_local = std::move(list.m_connections);
    // A moved-from vector has no specified content, and the list must be empty while the fire owns
    // the array.
    list.m_connections.clear();
    list.m_firingCopy = &m_local;
    m_walked = &m_local;
    m_owner = true;
}

ConnectionList::FireScope::~FireScope()
{
    // If the list changed during the fire, its own array is the newer one and m_local is simply
    // dropped.
    if (m_owner && m_list.m_firingCopy == &m_local) {
        m_list.m_connections = std::move(m_local);
        m_list.m_firingCopy = nullptr;
    }
    if (--m_list.m_fireDepth == 0)
        m_list.releaseRetiredLocked();
}

// Holding one of the connection's two locks is enough to read both list pointers, as they change
// only under both.
bool ConnectionList::linksTo(const AbstractConnection *connection, const ConnectionList *other,
                             const ConnectionTarget *target) noexcept
{
    return (connection->m_sender == other || connection->m_receiver == other) &&
           (!target || connection->target() == *target);
}

} // namespace Cpp::Private::Events
