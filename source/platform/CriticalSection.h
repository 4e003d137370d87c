#pragma once
// Re-entrant lock that spins a bounded number of times before it blocks: cheap for the
// short sections it guards when another core holds it only briefly. Take it with a
// CriticalSectionGuard.
#include <mutex>

namespace ztg::platform {

class CriticalSection
{
public:
    explicit CriticalSection(unsigned spinCount) : m_spinCount(spinCount) {}
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    /// Tries up to spinCount times, pausing the core between tries, then blocks.
    void lock();
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

    unsigned spinCount() const { return m_spinCount; }

private:
    const unsigned m_spinCount;
    std::recursive_mutex m_mutex;
};

using CriticalSectionGuard = std::lock_guard<CriticalSection>;

} // namespace ztg::platform
