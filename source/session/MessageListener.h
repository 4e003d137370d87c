#pragma once
// CMessageListener: receives every message of a login's three connections. This is its
// lifecycle half: the stop and resume switch, the connections it belongs to and the
// end-of-listening notice; the sorting of messages into updates, responses and rejects
// arrives with the response objects (until then every message is dropped).
//
// Locks: m_dispatchLock is held for the whole handling of one message; stop() takes
// m_stopLock and then m_dispatchLock, so it returns only after a message being handled on
// another thread is finished (re-entrant: a handler on the same thread may stop it).
// m_stopped and the three connection pointers are atomic (the communicator writes the
// pointers; they are not owned).
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "transport/IUserMessageListener.h"
#include "transport/IUserSession.h"

#include <atomic>

namespace ztg {

class CMessageListener final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    CMessageListener() = default;

    /// Transport threads. Dropped while stopped.
    void onMessage(transport::IUserSession *session, transport::IFieldGroup *message) override;

    /// From now on every message is dropped; waits for one being handled.
    void stop();
    /// Lets messages through again (a login starts).
    void resume();
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire); }

    /// The trading connection is closing: listeners waiting for its answers let go.
    void notifyEndListen(transport::IUserSession *closingSession);

    void setTradeSession(transport::IUserSession *session) { m_tradeSession.store(session, std::memory_order_release); }
    void setPriceSession(transport::IUserSession *session) { m_priceSession.store(session, std::memory_order_release); }
    void setChartSession(transport::IUserSession *session) { m_chartSession.store(session, std::memory_order_release); }
    transport::IUserSession *getTradeSession() const { return m_tradeSession.load(std::memory_order_acquire); }
    transport::IUserSession *getPriceSession() const { return m_priceSession.load(std::memory_order_acquire); }
    transport::IUserSession *getChartSession() const { return m_chartSession.load(std::memory_order_acquire); }

private:
    platform::Mutex m_stopLock;
    platform::Mutex m_dispatchLock;
    std::atomic<bool> m_stopped{false};
    std::atomic<transport::IUserSession *> m_tradeSession{nullptr};
    std::atomic<transport::IUserSession *> m_priceSession{nullptr};
    std::atomic<transport::IUserSession *> m_chartSession{nullptr};
};

} // namespace ztg
