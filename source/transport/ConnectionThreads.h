#pragma once
// A process-wide count of the threads our connections run, so that finalisation can wait
// until they have all ended before the library is unloaded.
#include <chrono>

namespace ztg::transport {

struct ConnectionThreads
{
    static void started();
    static void ended();
    /// Waits until no connection thread runs, at most timeout; false when some still run.
    static bool waitForNone(std::chrono::milliseconds timeout);
};

} // namespace ztg::transport
