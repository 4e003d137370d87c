#pragma once
// A thread object: derive, implement run(), start() it once and join() it (no time limit).
//
// Lifetime: the object must outlive run(). Either join it before destroying it, or let the
// thread itself destroy it as its last act (the destructor then detaches). Destroying it
// on another thread while run() still works joins first, so the derived part must not be
// gone by then: derived classes join in their own destructor when in doubt.
// start, join and getHandle may be called from any thread.
//
// Every started thread not yet joined is listed process-wide, so that the library's
// unload can detach them (detachAll): a host may end the process while a thread of ours
// still runs or has ended unjoined. Lock order: the list's mutex, then a thread's m_mutex.
#include <atomic>
#include <mutex>
#include <thread>

namespace ztg::platform {

/// Identifies one thread.
class ThreadHandle
{
public:
    ThreadHandle() = default;
    explicit ThreadHandle(std::thread::id id) : m_id(id) {}

    /// True when called on the thread this handle names (never for an empty handle).
    bool isCurrentThread() const { return m_id != std::thread::id() && m_id == std::this_thread::get_id(); }

    static ThreadHandle current() { return ThreadHandle(std::this_thread::get_id()); }

private:
    std::thread::id m_id;
};

class Thread
{
public:
    Thread() = default;
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;
    virtual ~Thread();

    /// Starts run() on a new thread. False when already started or the system refused.
    bool start();
    /// Waits until run() has returned. Returns at once when not started, already joined,
    /// or called on the thread itself (a thread cannot wait for its own end).
    void join();
    /// The handle of the started thread; empty before start().
    ThreadHandle getHandle() const { return ThreadHandle(m_id.load(std::memory_order_acquire)); }

    /// Detaches every started thread that nobody has joined yet (one that is being
    /// joined is left to its joiner); a later join of a detached thread returns at once.
    /// For the unload, when nothing will join them any more.
    static void detachAll();

protected:
    virtual int run() = 0;

private:
    void enlistLocked();   // the list's mutex held
    void unlist();

    Thread *m_previous = nullptr; // guarded by the list's mutex
    Thread *m_next = nullptr;     // guarded by the list's mutex
    bool m_listed = false;        // guarded by the list's mutex
    std::mutex m_mutex;                // guards m_thread and m_started
    std::thread m_thread;
    bool m_started = false;
    std::atomic<std::thread::id> m_id; // written by the starter and by the thread itself
};

} // namespace ztg::platform
