#include "transport/ConnectionThreads.h"

#include "platform/NeverDestroyed.h"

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

// Never destroyed: connection threads may still end while the process exits, after
// static destructors have begun. Adopted threads are past their last step of ours; the
// unload hook joins them (waitForNone), and a joinable thread that is never destroyed
// does not end the process.
struct ThreadsState
{
    std::mutex mutex;
    std::condition_variable none;
    int running = 0;                  // guarded by mutex
    std::vector<std::thread> adopted; // guarded by mutex
    std::vector<std::thread> handedOver; // guarded by mutex
};

ThreadsState &state()
{
    static platform::NeverDestroyed<ThreadsState> instance;
    return instance.get();
}
} // namespace

void ConnectionThreads::adopt(std::thread thread)
{
    // Threads adopted before are past their last step of ours; joining them here keeps
    // the list from growing in a process that never finalises.
    ThreadsState &threads = state();
    std::vector<std::thread> earlier;
    {
        std::lock_guard lock(threads.mutex);
        earlier.swap(threads.adopted);
        threads.adopted.push_back(std::move(thread));
    }
    joinAll(earlier);
}

void ConnectionThreads::handOver(std::thread thread)
{
    ThreadsState &threads = state();
    std::lock_guard lock(threads.mutex);
    threads.handedOver.push_back(std::move(thread));
}

void ConnectionThreads::started()
{
    ThreadsState &threads = state();
    std::lock_guard lock(threads.mutex);
    ++threads.running;
}

void ConnectionThreads::ended()
{
    ThreadsState &threads = state();
    {
        std::lock_guard lock(threads.mutex);
        --threads.running;
    }
    threads.none.notify_all();
}

bool ConnectionThreads::waitForNone(std::chrono::milliseconds timeout)
{
    ThreadsState &threads = state();
    std::vector<std::thread> adopted;
    std::vector<std::thread> handedOver;
    bool none;
    {
        std::unique_lock lock(threads.mutex);
        none = threads.none.wait_for(lock, timeout, [&] { return threads.running == 0; });
        adopted.swap(threads.adopted);
        handedOver.swap(threads.handedOver);
    }
    joinAll(adopted);
    if (none) {
        joinAll(handedOver); // each is past its last step of ours
    } else {
        for (std::thread &thread : handedOver)
            thread.detach(); // one of them may still run: not worth a hang
    }
    return none;
}

} // namespace ztg::transport
