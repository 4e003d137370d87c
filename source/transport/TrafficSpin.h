#pragma once
// Keeps a connection's I/O thread awake for a short window after traffic. A thread that
// sleeps in epoll costs a wake-up across CPUs (tens of microseconds) when the answer to
// a request arrives; polling instead for a bounded while after each message sent or
// received lets an answer that follows within the window find the thread awake. Past the
// window the thread sleeps as before: a quiet connection costs nothing, a busy one at
// most one core for the window after its last message.
#include <asio/io_context.hpp>

#include <atomic>
#include <chrono>

namespace ztg::transport {

class TrafficSpin
{
public:
    /// A window of zero (or less) never polls.
    explicit TrafficSpin(std::chrono::microseconds window);

    /// Any thread: a message went out or came in just now; opens the window again.
    void noteTraffic() noexcept;

    /// Runs io until it has no work left (as io_context::run), polling without sleeping
    /// while the window after the last traffic is open. A stop or the end of the work ends
    /// it at once, spinning or not.
    void run(asio::io_context &io);

private:
    using Clock = std::chrono::steady_clock;

    bool windowOpen() const noexcept;

    const Clock::duration m_window;
    std::atomic<Clock::rep> m_lastTraffic{Clock::time_point::min().time_since_epoch().count()};
};

} // namespace ztg::transport
