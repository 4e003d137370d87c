#include "transport/ConnectionThreads.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace ztg::transport {
namespace {

void joinAll(std::vector<std::thread> &threads)
{
    for (std::thread &thread : threads) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // finalisation called from a connection's own last step
        else
            thread.join();
    }
    threads.clear();
}

// Adopted threads are past their last step of ours. A process that exits without
// finalising still joins them here: destroying a joinable thread would end the process.
struct AdoptedThreads
{
    std::vector<std::thread> threads;
    ~AdoptedThreads() { joinAll(threads); }
};

std::mutex g_mutex;
std::condition_variable g_none;
int g_running = 0;       // guarded by g_mutex
AdoptedThreads g_adopted; // guarded by g_mutex
} // namespace

void ConnectionThreads::adopt(std::thread thread)
{
    // Threads adopted before are past their last step of ours; joining them here keeps
    // the list from growing in a process that never finalises.
    std::vector<std::thread> earlier;
    {
        std::lock_guard lock(g_mutex);
        earlier.swap(g_adopted.threads);
        g_adopted.threads.push_back(std::move(thread));
    }
    joinAll(earlier);
}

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
    std::vector<std::thread> adopted;
    bool none;
    {
        std::unique_lock lock(g_mutex);
        none = g_none.wait_for(lock, timeout, [] { return g_running == 0; });
        adopted.swap(g_adopted.threads);
    }
    joinAll(adopted);
    return none;
}

} // namespace ztg::transport
