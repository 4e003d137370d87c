#pragma once
// CStatusListener: the communicator's listener on the status reports of its connections.
// This is its lifecycle half: the reconnection and loss marks (reset at every login) and
// the stop switch of the communicator's destruction; the rules that turn reports into
// reconnections and losses arrive with the status handling (until then reports are
// ignored).
// Threads: reports come on the transport's status threads; the marks are atomic.
#include "common/ThreadSafeAddRef.h"
#include "transport/ISessionStatus.h"
#include "transport/IUserSession.h"
#include "transport/IUserSessionStatusListener.h"

#include <atomic>
#include <cstdint>

namespace ztg {

class ServerCommunicator;

class CStatusListener final : public TThreadSafeAddRefImpl<transport::IUserSessionStatusListener>
{
public:
    /// communicator: the owner (not owned), which outlives every report it does not ignore.
    explicit CStatusListener(ServerCommunicator *communicator) : m_communicator(communicator) {}

    /// Ignored once stopped.
    void onSessionStatus(transport::IUserSession *session, transport::ISessionStatus *status) override;

    /// All marks back to -1 (a login starts).
    void resetMarks();
    /// Every later report is ignored (the communicator is being destroyed).
    void stop() { m_stopped.store(1, std::memory_order_release); }
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire) == 1; }
    ServerCommunicator &communicator() const { return *m_communicator; }

private:
    ServerCommunicator *m_communicator;
    std::atomic<int32_t> m_tradeReconnecting{-1};
    std::atomic<int32_t> m_priceReconnecting{-1};
    std::atomic<int32_t> m_chartReconnecting{-1};
    std::atomic<int32_t> m_stopped{-1};
    std::atomic<int32_t> m_priceLost{-1};
    std::atomic<int32_t> m_chartLost{-1};
    std::atomic<int32_t> m_tradeLost{-1};
    std::atomic<int32_t> m_tradeLossHandled{-1};
};

} // namespace ztg
