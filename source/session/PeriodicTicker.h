#pragma once
// Calls a function about once per period on a thread of its own, from construction until
// destruction. The destructor waits for a call under way, so whatever the function uses
// must outlive the ticker. Destroyed from inside its own function, it lets the thread end
// by itself instead (the thread's state is shared, not owned by the ticker).
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace ztg {

class PeriodicTicker
{
public:
    PeriodicTicker(std::chrono::milliseconds period, std::function<void()> tick);
    ~PeriodicTicker();
    PeriodicTicker(const PeriodicTicker &) = delete;
    PeriodicTicker &operator=(const PeriodicTicker &) = delete;

private:
    struct State;

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace ztg
