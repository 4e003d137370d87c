#pragma once
// The thread of one logout: waits for the login jobs, closes every connection of the
// login, resets the session and reports Disconnected.
//
// Lifetime: held by the communicator through a shared pointer (it stays after the job
// has ended until the next logout replaces it); run() keeps its own copy. The
// communicator cuts the job off (cutOff) when it stops waiting for it (its destructor);
// the job re-reads m_communicator (atomic) before each step that touches it and skips
// those steps once it is null, giving back its session reference itself.
#include "platform/AutoResetEvent.h"
#include "platform/Thread.h"

#include <atomic>
#include <functional>
#include <thread>

namespace ztg {

class ServerCommunicator;

class LogoutJob final : public platform::Thread
{
public:
    explicit LogoutJob(ServerCommunicator *communicator);
    ~LogoutJob() override;

    void cutOff() { m_communicator.store(nullptr, std::memory_order_release); }
    bool isCutOff() const { return communicator() == nullptr; }
    /// True on the thread that runs (or ran) the body: the job's own thread, or the
    /// caller's when the body ran there.
    bool isCurrentThread() const
    {
        return getHandle().isCurrentThread() || m_runner.load(std::memory_order_acquire) == std::this_thread::get_id();
    }
    platform::AutoResetEvent &endEvent() { return m_endEvent; }

    /// The job's body. The communicator runs it on the calling thread when the job's own
    /// thread cannot be started.
    int run() override;

private:
    ServerCommunicator *communicator() const { return m_communicator.load(std::memory_order_acquire); }

    std::atomic<ServerCommunicator *> m_communicator;
    std::atomic<std::thread::id> m_runner{};
    platform::AutoResetEvent m_endEvent;
    std::function<void()> m_releaseOnJobEnd;
};

} // namespace ztg
