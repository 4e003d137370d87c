#pragma once
// The status thread of one connection: reports are queued by the I/O thread and handed,
// one at a time and in order, to the deliver function on a thread of their own, so that
// a status listener may block (for example waiting for a message of the same connection)
// without stopping the connection. stop() drops what is still queued and ends the thread;
// the thread holds `owner` alive until it has ended.
// m_mutex guards m_queue and m_stopped.
#include "transport/SessionStatusReport.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ztg::transport {

class StatusDispatcher
{
public:
    using Deliver = std::function<void(const SessionStatusReport &)>;

    ~StatusDispatcher();

    /// Starts the thread; owner is kept alive by it.
    void start(std::shared_ptr<void> owner, Deliver deliver);
    void post(int statusCode, int messageCode, std::string text);
    void stop();
    /// Gives the started thread to ConnectionThreads::handOver (it keeps its owner alive
    /// until it ends).
    void handOverThread();
    bool isStatusThread() const { return std::this_thread::get_id() == m_threadId; }

private:
    void run(std::shared_ptr<void> owner);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SessionStatusReport> m_queue;
    bool m_stopped = false;
    Deliver m_deliver;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace ztg::transport
