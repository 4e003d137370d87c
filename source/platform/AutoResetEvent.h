#pragma once
// An event that lets exactly one wait through per set: set() signals it; the wait that
// takes the signal resets it. A set with nobody waiting lets the next wait through at
// once; several sets before a wait count as one. Any thread may set or wait, and the
// thread a set() lets through may destroy the event at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ztg::platform {

class AutoResetEvent
{
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent &) = delete;
    AutoResetEvent &operator=(const AutoResetEvent &) = delete;

    void set();
    /// Blocks until signalled, then resets.
    void wait();
    /// Waits at most timeout; true when signalled (and reset), false on time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_signalled = false; // guarded by m_mutex
};

} // namespace ztg::platform
