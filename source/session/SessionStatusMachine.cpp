/*
 * Holds the session status, the chart status and the internal statuses of the trading, price and
 * chart connections, and tells subscribed listeners of changes. The session status, the chart
 * status and the three internal ones have a mutex each, so reading one group does not wait for
 * another. Storing a session status and announcing it are separate calls, whereas
 * setChartSessionStatus does both. applyChartRule derives the chart status from the session
 * status. Listeners are called from snapshots, outside the status mutexes taken here.
 */
#include "session/SessionStatusMachine.h"

#include "common/Logging.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace ztg {
namespace {

// Compares by address in a snapshot. The answer can be stale once it returns, so the subscribe
// methods hold m_listenersMutex across this test and the add that follows.
template <class T>
bool contains(const ListenerList<T> &list, T *listener)
{
    typename ListenerList<T>::Snapshot entries;
    list.getSnapshot(entries);
    return std::any_of(entries.begin(), entries.end(), [listener](const Ref<T> &entry) { return entry.get() == listener; });
}

/// A change line for the common logger, bounded as the log's lines are.
void logChange(const char *format, int oldValue, int newValue)
{
    char line[512];
    std::snprintf(line, sizeof line, format, oldValue, newValue);
    writeLogRecord(LogChannel::Common, kDebugLogLevel, line);
}

} // namespace

SessionStatusMachine::SessionStatusMachine(const void *owner) : m_owner(owner) {}

SessionStatusMachine::~SessionStatusMachine() = default;

// A label for log lines; the owner is kept as a plain address and is not dereferenced.
int SessionStatusMachine::ownerId() const { return static_cast<int>(reinterpret_cast<std::intptr_t>(m_owner)); }

void SessionStatusMachine::subscribeSessionStatus(IZTGSessionStatus *listener)
{
    // Without this lock two threads subscribing the same listener could both find it absent and
    // add it twice, and it would then hear each change twice. Null and repeated listeners are
    // ignored.
    platform::MutexGuard guard(m_listenersMutex);
    if (listener && !contains(m_statusListeners, listener))
        m_statusListeners.add(listener);
}

void SessionStatusMachine::unsubscribeSessionStatus(IZTGSessionStatus *listener)
{
    m_statusListeners.remove(listener);
}

void SessionStatusMachine::subscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    platform::MutexGuard guard(m_listenersMutex);
    if (listener && !contains(m_chartStatusListeners, listener))
        m_chartStatusListeners.add(listener);
}

void SessionStatusMachine::unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    m_chartStatusListeners.remove(listener);
}

ZTGSessionStatus SessionStatusMachine::getSessionStatus() const
{
    platform::MutexGuard guard(m_statusMutex);
    return m_status;
}

// Swaps the status and returns the former one, so the caller can tell whether anything changed:
// storing Connected over Connected returns Connected. No listener is told; that takes a call to
// notifySessionStatus.
ZTGSessionStatus SessionStatusMachine::storeSessionStatus(ZTGSessionStatus status)
{
    ZTGSessionStatus old;
    {
        platform::MutexGuard guard(m_statusMutex);
        old = std::exchange(m_status, status);
    }
    logChange("Set status: old=%d new=%d \n", old, status);
    return old;
}

void SessionStatusMachine::notifySessionStatus(ZTGSessionStatus status)
{
    // The snapshot's references keep each listener alive through its call. A listener removed
    // after the snapshot was taken can therefore still get this one notification.
    ListenerList<IZTGSessionStatus>::Snapshot listeners;
    m_statusListeners.getSnapshot(listeners);
    for (const Ref<IZTGSessionStatus> &listener : listeners)
        listener->onSessionStatusChanged(status);
}

void SessionStatusMachine::notifyLoginFailed(const char *error)
{
    ListenerList<IZTGSessionStatus>::Snapshot listeners;
    m_statusListeners.getSnapshot(listeners);
    for (const Ref<IZTGSessionStatus> &listener : listeners)
        listener->onLoginFailed(error);
}

ZTGChartSessionStatus SessionStatusMachine::getChartSessionStatus() const
{
    platform::MutexGuard guard(m_chartStatusMutex);
    return m_chartStatus;
}

void SessionStatusMachine::setChartSessionStatus(ZTGChartSessionStatus status)
{
    {
        platform::MutexGuard guard(m_chartStatusMutex);
        // Repeating the current status ends here, with no log line and no notification.
        if (m_chartStatus == status)
            return;
        logChange("Set chart session status: old=%d new=%d \n", static_cast<int>(m_chartStatus), static_cast<int>(status));
        m_chartStatus = status;
    }
    // Called after the mutex is released, so a listener can read the chart status from its
    // callback without meeting a lock held here.
    notifyChartSessionStatus(status);
}

void SessionStatusMachine::notifyChartSessionStatus(ZTGChartSessionStatus status)
{
    // In modes other than the separate one the chart status is still stored, but its listeners
    // hear nothing of it.
    if (getChartSessionMode() != kChartSessionModeSeparate)
        return;
    ListenerList<IZTGChartSessionStatus>::Snapshot listeners;
    m_chartStatusListeners.getSnapshot(listeners);
    for (const Ref<IZTGChartSessionStatus> &listener : listeners)
        listener->onChartSessionStatusChanged(status);
}

// Unlike the status notification, this one does not look at the chart session mode.
void SessionStatusMachine::notifyChartSessionLoginFailed(const char *error)
{
    ListenerList<IZTGChartSessionStatus>::Snapshot listeners;
    m_chartStatusListeners.getSnapshot(listeners);
    for (const Ref<IZTGChartSessionStatus> &listener : listeners)
        listener->onChartSessionLoginFailed(error);
}

// Makes the chart status follow the session's. Session statuses without a case, SessionLost among
// them, leave it as it is.
void SessionStatusMachine::applyChartRule(ZTGSessionStatus status)
{
    switch (status) {
    case Disconnected:
        setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
        break;
    case Reconnecting:
        setChartSessionStatus(ZTGChartSessionStatus::Reconnecting);
        break;
    case Disconnecting:
        setChartSessionStatus(ZTGChartSessionStatus::Disconnecting);
        break;
    case Connected:
        // A separate chart connection must be up itself before it counts as connected. Example:
        // the session becomes Connected while the chart's internal status is InternalConnecting,
        // so the chart status stays unchanged. In other modes it follows at once.
        if (getChartSessionMode() != kChartSessionModeSeparate || getInternalChartSessionStatus() == InternalConnected)
            setChartSessionStatus(ZTGChartSessionStatus::Connected);
        break;
    default:
        break;
    }
}

uint32_t SessionStatusMachine::getInternalTradeSessionStatus() const
{
    platform::MutexGuard guard(m_internalMutex);
    return m_internalTrade;
}

// Sets the status whatever it was. The log line is written under the mutex, so the log shows
// trading status changes in the order they happened.
void SessionStatusMachine::setInternalTradeSessionStatus(uint32_t status)
{
    platform::MutexGuard guard(m_internalMutex);
    m_internalTrade = status;
    logDebug("\nServerCommunicator(%d)::setInternalTradeSessionStatus(%d)", ownerId(), static_cast<int>(status));
}

// Compare and set in one step: the change happens only if the status is still the one the caller
// expects. Example: from InternalConnecting to InternalConnected, when a logout has meanwhile set
// InternalDisconnecting, returns false and leaves the logout's status alone.
bool SessionStatusMachine::changeInternalTradeSessionStatusIfEqual(uint32_t from, uint32_t to)
{
    platform::MutexGuard guard(m_internalMutex);
    if (m_internalTrade != from) {
        logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfEqual(%d, %d):%d - FALSE", ownerId(),
                 static_cast<int>(from), static_cast<int>(to), static_cast<int>(m_internalTrade));
        return false;
    }
    m_internalTrade = to;
    logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfEqual(%d, %d)", ownerId(),
             static_cast<int>(from), static_cast<int>(to));
    return true;
}

// Starts disconnecting unless the status is already InternalDisconnected. A call during
// InternalDisconnecting returns true again, so true does not prove that this caller was the first.
bool SessionStatusMachine::changeInternalTradeSessionStatusIfNotEqual()
{
    platform::MutexGuard guard(m_internalMutex);
    if (m_internalTrade == InternalDisconnected) {
        logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfNotEqual(%d, %d) - FALSE", ownerId(),
                 InternalDisconnected, InternalDisconnecting);
        return false;
    }
    const uint32_t old = m_internalTrade;
    m_internalTrade = InternalDisconnecting;
    logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfNotEqual(%d, %d):%d", ownerId(),
             InternalDisconnected, InternalDisconnecting, static_cast<int>(old));
    return true;
}

// The stricter form: it also refuses when disconnecting has begun. Of two threads calling it on a
// connected session, one gets true and the other false, so the winner alone can go on with the
// closing.
bool SessionStatusMachine::changeInternalTradeSessionStatusIfNotEqual2()
{
    platform::MutexGuard guard(m_internalMutex);
    if (m_internalTrade == InternalDisconnected || m_internalTrade == InternalDisconnecting) {
        // The logged numbers are the two refused statuses and then the target, which equals the
        // second of them.
        logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfNotEqual2(%d, %d, %d) - FALSE", ownerId(),
                 InternalDisconnected, InternalDisconnecting, InternalDisconnecting);
        return false;
    }
    const uint32_t old = m_internalTrade;
    m_internalTrade = InternalDisconnecting;
    logDebug("\nServerCommunicator(%d)::changeInternalTradeSessionStatusIfNotEqual2(%d, %d, %d):%d", ownerId(),
             InternalDisconnected, InternalDisconnecting, InternalDisconnecting, static_cast<int>(old));
    return true;
}

// The value may change as soon as the mutex is released. A caller that decides on it and then sets
// a status needs a lock of its own around both steps.
uint32_t SessionStatusMachine::getInternalPriceSessionStatus() const
{
    platform::MutexGuard guard(m_internalMutex);
    return m_internalPrice;
}

void SessionStatusMachine::setInternalPriceSessionStatus(uint32_t status)
{
    platform::MutexGuard guard(m_internalMutex);
    m_internalPrice = status;
}

uint32_t SessionStatusMachine::getInternalChartSessionStatus() const
{
    platform::MutexGuard guard(m_internalMutex);
    return m_internalChart;
}

// Changes neither the public chart status nor tells listeners; applyChartRule reads the value when
// the session becomes connected.
void SessionStatusMachine::setInternalChartSessionStatus(uint32_t status)
{
    platform::MutexGuard guard(m_internalMutex);
    m_internalChart = status;
}

} // namespace ztg
