#include "transport/ConnectionThreads.h"

#include <condition_variable>
#include <mutex>

namespace ztg::transport {
namespace {
std::mutex g_mutex;
std::condition_variable g_none;
int g_running = 0; // guarded by g_mutex
} // namespace

void ConnectionThreads::started()
{
    std::lock_guard lock(g_mutex);
    ++g_running;
}

void ConnectionThreads::ended()
{
    {
        std::lock_guard lock(g_mutex);
        --g_running;
    }
    g_none.notify_all();
}

bool ConnectionThreads::waitForNone(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(g_mutex);
    return g_none.wait_for(lock, timeout, [] { return g_running == 0; });
}

} // namespace ztg::transport
