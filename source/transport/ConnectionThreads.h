#pragma once
// A process-wide count of the threads our connections run, so that finalisation can wait
// until they have all ended before the library is unloaded.
// A thread whose owner is destroyed on that very thread cannot be joined there; it is
// handed over (adopt) and joined by the next waitForNone, so that even its last steps
// (thread-local clean-up of the libraries it used) end before finalisation returns.
#include <chrono>
#include <thread>

namespace ztg::transport {

struct ConnectionThreads
{
    static void started();
    static void ended();
    /// Takes a thread that is ending (the calling one) to be joined later.
    static void adopt(std::thread thread);
    /// Takes the thread of a connection closed at finalisation whose owner may never free
    /// it, to be joined by the next waitForNone once no connection thread runs.
    static void handOver(std::thread thread);
    /// Waits until no connection thread runs, at most timeout, and joins the adopted
    /// ones and the handed-over ones (detaches those when some still run); false when
    /// some still run.
    static bool waitForNone(std::chrono::milliseconds timeout);
};

} // namespace ztg::transport
