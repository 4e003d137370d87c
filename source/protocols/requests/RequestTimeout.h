#pragma once
// The time-out state of a request, measured in server time: the session stamps a request
// with its time-out and the server time of sending, and the message listener asks, each
// time a newer server time arrives, whether the time-out has passed.
// Threads: stamp() runs on the sending thread before the request is registered for
// checks; isExpired() runs on the transport's callback thread, one call at a time (under
// the message listener's dispatch lock). The getters may be read from any thread; each
// field is atomic on its own, so a reader sees an old or a new value of each.
#include <atomic>
#include <cstdint>

namespace ztg {

class RequestTimeout
{
public:
    /// The time-out of a request that has none.
    static constexpr uint64_t kNoTimeout = UINT64_MAX;

    RequestTimeout() = default;
    RequestTimeout(const RequestTimeout &) = delete;
    RequestTimeout &operator=(const RequestTimeout &) = delete;

    /// Gives the request a time-out and the server time (OLE date) of sending; a sentAt
    /// of 0 (no server time known yet) means the request never expires.
    void stamp(uint64_t timeoutMs, double sentAt);

    /// With a non-zero serverTime (OLE date), a time-out and a send time, and not expired
    /// yet: computes the milliseconds elapsed since sending and marks the request expired
    /// once they reach the time-out. A server time before the send time counts as no time
    /// elapsed. Returns whether the request is expired; once expired it stays so.
    bool isExpired(double serverTime);

    uint64_t getTimeoutMs() const { return m_timeoutMs.load(std::memory_order_relaxed); }
    uint64_t getElapsedMs() const { return m_elapsedMs.load(std::memory_order_relaxed); }
    double getSentAt() const { return m_sentAt.load(std::memory_order_relaxed); }

private:
    static constexpr uint64_t kExpired = UINT64_MAX;

    bool computeElapsed(double serverTime, uint64_t &elapsedMs) const;

    std::atomic<uint64_t> m_expired{0}; // 0, or kExpired once timed out
    std::atomic<uint64_t> m_timeoutMs{kNoTimeout};
    std::atomic<uint64_t> m_elapsedMs{0};
    std::atomic<double> m_sentAt{0.0};
};

} // namespace ztg
