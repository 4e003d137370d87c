#pragma once
// The statuses of one session: the public ZTGSessionStatus, the chart connection's
// ZTGChartSessionStatus, the chart-session mode and the three internal statuses, with
// their two listener lists and the debug lines of every change.
//
// Locks (re-entrant), each held only for its own short access, never while a listener is
// called:
//   m_transitionMutex   serialises the sequences that must not interleave (login, logout,
//                       the completion of a login); callers take it through
//                       transitionMutex(). Lock order: transition mutex before the
//                       internal-status mutex.
//   m_statusMutex       guards m_status.
//   m_chartStatusMutex  guards m_chartStatus.
//   m_internalMutex     guards the three internal statuses.
//   the listener lists lock themselves (one reference per entry).
// m_chartSessionMode is atomic. Listeners are notified on a snapshot, outside every lock,
// on the thread that made the change; any thread may call any operation.
#include "IZTGSessionStatus.h"
#include "ZTGTypes.h"
#include "common/ListenerList.h"
#include "platform/Mutex.h"
#include "session/InternalTradeSessionStatus.h"

#include <atomic>
#include <cstdint>

namespace ztg {

/// Chart session modes (IZTGSession::setChartSessionMode).
constexpr int kChartSessionModeNone = 0;     // no chart connection
constexpr int kChartSessionModeInLogin = 1;  // the chart connection is part of the login
constexpr int kChartSessionModeSeparate = 2; // reports its own status to chart listeners

class SessionStatusMachine
{
public:
    /// owner: the address printed in the debug lines ("ServerCommunicator(%d)::...").
    explicit SessionStatusMachine(const void *owner);
    SessionStatusMachine(const SessionStatusMachine &) = delete;
    SessionStatusMachine &operator=(const SessionStatusMachine &) = delete;
    /// Frees the lists, releasing the listeners still in them.
    ~SessionStatusMachine();

    // Listener lists: subscribing a listener already in the list does nothing; removing
    // one not in it does nothing. Null is ignored.
    void subscribeSessionStatus(IZTGSessionStatus *listener);
    void unsubscribeSessionStatus(IZTGSessionStatus *listener);
    void subscribeChartSessionStatus(IZTGChartSessionStatus *listener);
    void unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener);

    ZTGSessionStatus getSessionStatus() const;
    /// Stores the public status without notifying, after writing
    /// "Set status: old=%d new=%d \n" to the common logger. Returns the old status.
    ZTGSessionStatus storeSessionStatus(ZTGSessionStatus status);
    void notifySessionStatus(ZTGSessionStatus status);
    void notifyLoginFailed(const char *error);

    ZTGChartSessionStatus getChartSessionStatus() const;
    /// Stores a different chart status (with "Set chart session status: old=%d new=%d \n")
    /// and then notifies the chart listeners; nothing when it is the same.
    void setChartSessionStatus(ZTGChartSessionStatus status);
    /// Tells the chart listeners; nothing unless the chart-session mode is 2.
    void notifyChartSessionStatus(ZTGChartSessionStatus status);
    void notifyChartSessionLoginFailed(const char *error);
    /// The chart status that follows a change of the public status to status:
    /// Disconnected -> Disconnected; Reconnecting, Disconnecting -> the same; Connected ->
    /// Connected unless the mode is 2 and the internal chart status is not
    /// InternalConnected; anything else leaves it.
    void applyChartRule(ZTGSessionStatus status);

    /// 1 initially; 0 none, 1 part of the login, 2 separate.
    int getChartSessionMode() const { return m_chartSessionMode.load(std::memory_order_acquire); }
    void setChartSessionMode(int mode) { m_chartSessionMode.store(mode, std::memory_order_release); }

    // Internal trading status, under the internal-status mutex, each with its debug line.
    uint32_t getInternalTradeSessionStatus() const;
    void setInternalTradeSessionStatus(uint32_t status);
    /// status := to when it equals from. Returns whether it changed.
    bool changeInternalTradeSessionStatusIfEqual(uint32_t from, uint32_t to);
    /// Any status but 0 becomes 3 (the start of a destruction).
    bool changeInternalTradeSessionStatusIfNotEqual();
    /// Any status but 0 and 3 becomes 3 (the start of a logout).
    bool changeInternalTradeSessionStatusIfNotEqual2();

    // Internal price-feed and chart statuses (InternalTradeSessionStatus values, 4 for a
    // failed login), under the same mutex.
    uint32_t getInternalPriceSessionStatus() const;
    void setInternalPriceSessionStatus(uint32_t status);
    uint32_t getInternalChartSessionStatus() const;
    void setInternalChartSessionStatus(uint32_t status);

    platform::Mutex &transitionMutex() { return m_transitionMutex; }

private:
    int ownerId() const;

    const void *m_owner;
    platform::Mutex m_transitionMutex;

    mutable platform::Mutex m_statusMutex;
    ZTGSessionStatus m_status = Disconnected; // guarded by m_statusMutex

    mutable platform::Mutex m_chartStatusMutex;
    ZTGChartSessionStatus m_chartStatus = ZTGChartSessionStatus::Disconnected; // guarded by m_chartStatusMutex

    std::atomic<int> m_chartSessionMode{kChartSessionModeInLogin};

    mutable platform::Mutex m_internalMutex;
    uint32_t m_internalTrade = InternalDisconnected; // guarded by m_internalMutex
    uint32_t m_internalPrice = InternalDisconnected; // guarded by m_internalMutex
    uint32_t m_internalChart = InternalDisconnected; // guarded by m_internalMutex

    // One lock for both lists, as one listener-list mutex guards them.
    platform::Mutex m_listenersMutex;
    ListenerList<IZTGSessionStatus> m_statusListeners;
    ListenerList<IZTGChartSessionStatus> m_chartStatusListeners;
};

} // namespace ztg
