#pragma once
// CStatusListener: the communicator's listener on the status reports of its connections
// (trading, price feed, chart). It turns the transport's pairs of status and message
// code into the communicator's operations: a trading connection reconnecting
// (Reconnecting), back after a re-connection (the session rebuilt, Connected again), or
// lost (SessionLost, then Disconnected, once per login); the price and chart connections'
// reconnections and losses. A price or chart loss while the trading session is lost is
// left to the trading session's loss. A re-connection that ends in a new login (a new
// session id, not a resume) fails the requests still waiting for the old session.
//
// Ownership: reference counted (the communicator's reference, one per subscribed
// connection); the communicator is not owned and outlives every report not ignored.
// Threads: reports come on the transport's status threads, possibly for different
// connections at once. The marks are atomic integers (1 set, -1 not); the status changes
// they lead to take the communicator's locks. The trading session's loss is acted on
// once: the exchange of m_tradeLossHandled lets one report through until the next login
// resets the marks.
#include "common/ThreadSafeAddRef.h"
#include "transport/ISessionStatus.h"
#include "transport/IUserSession.h"
#include "transport/IUserSessionStatusListener.h"

#include "platform/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ztg {

class ServerCommunicator;

class CStatusListener final : public TThreadSafeAddRefImpl<transport::IUserSessionStatusListener>
{
public:
    /// communicator: the owner (not owned), which outlives every report it does not ignore.
    explicit CStatusListener(ServerCommunicator *communicator) : m_communicator(communicator) {}

    /// Dispatches by the connection's identity; other connections and every report once
    /// stopped are ignored.
    void onSessionStatus(transport::IUserSession *session, transport::ISessionStatus *status) override;

    void onTradeSessionStatus(int statusCode, int messageCode);
    void onPriceSessionStatus(int statusCode, int messageCode);
    void onChartSessionStatus(int statusCode, int messageCode);

    /// All marks back to -1 (a login starts).
    void resetMarks();
    /// Every later report is ignored (the communicator is being destroyed).
    void stop() { m_stopped.store(1, std::memory_order_release); }
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire) == 1; }
    ServerCommunicator &communicator() const { return *m_communicator; }

private:
    static constexpr int32_t kSet = 1;
    static constexpr int32_t kNotSet = -1;

    bool isSet(const std::atomic<int32_t> &mark) const { return mark.load(std::memory_order_acquire) == kSet; }
    /// EXPIRED, SHUTDOWN or FORCED_RELOGIN.
    static bool isSessionEnd(int statusCode);
    void onPriceSessionEnded();
    void onChartSessionEnded();
    /// At a trading re-connection: keeps the session id the pending requests belong to.
    void noteSessionIdBeforeReconnect();
    /// Back after a re-connection: whether a new login replaced that session (not a resume).
    bool sessionWasReplaced();

    ServerCommunicator *m_communicator;
    std::atomic<int32_t> m_tradeReconnecting{kNotSet};
    std::atomic<int32_t> m_priceReconnecting{kNotSet};
    std::atomic<int32_t> m_chartReconnecting{kNotSet};
    std::atomic<int32_t> m_stopped{kNotSet};
    std::atomic<int32_t> m_priceLost{kNotSet};
    std::atomic<int32_t> m_chartLost{kNotSet};
    std::atomic<int32_t> m_tradeLost{kNotSet};
    std::atomic<int32_t> m_tradeLossHandled{kNotSet};
    platform::Mutex m_sessionIdMutex;
    std::string m_sessionId; // guarded by m_sessionIdMutex: the trading id requests wait on
};

} // namespace ztg
