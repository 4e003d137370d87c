#pragma once
// Re-entrant mutex: the thread that holds it may lock it again, and each lock needs its
// unlock. Take it with a MutexGuard; the library relies on the re-entrancy.
#include <mutex>

namespace ztg::platform {

class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

    void lock() { m_mutex.lock(); }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

/// Holds a Mutex for its scope.
using MutexGuard = std::lock_guard<Mutex>;

} // namespace ztg::platform
