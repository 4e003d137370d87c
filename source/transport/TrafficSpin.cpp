#include "transport/TrafficSpin.h"

#include <algorithm>

namespace ztg::transport {

TrafficSpin::TrafficSpin(std::chrono::microseconds window)
    : m_window(std::max(window, std::chrono::microseconds::zero()))
{
}

void TrafficSpin::noteTraffic() noexcept
{
    if (m_window > Clock::duration::zero())
        m_lastTraffic.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

bool TrafficSpin::windowOpen() const noexcept
{
    const Clock::time_point last{Clock::duration(m_lastTraffic.load(std::memory_order_relaxed))};
    // Written as a difference from now: the "never" value must not overflow the sum.
    return Clock::now() - m_window < last;
}

void TrafficSpin::run(asio::io_context &io)
{
    if (m_window <= Clock::duration::zero()) {
        io.run();
        return;
    }
    for (;;) {
        if (windowOpen()) {
            io.poll(); // a readiness check of zero time-out, and whatever is ready
            if (io.stopped())
                return;
        } else if (io.run_one() == 0) {
            return; // stopped, or out of work
        }
    }
}

} // namespace ztg::transport
