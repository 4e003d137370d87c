#pragma once
// Small host objects the examples and the library's own host tests share: reference
// counting as every host object does it, and a status listener one can wait on.
#include "ztg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace examples {

// Every host object counts its own references; the last release deletes it.
template <class Interface>
class HostObject : public Interface
{
public:
    int addRef() override { return ++m_count; }
    int release() override
    {
        const int remaining = --m_count;
        if (remaining == 0)
            delete this;
        return remaining;
    }

private:
    std::atomic<int> m_count{1};
};

// Remembers the session's status and whether the login failed; optionally prints both.
class StatusWaiter final : public HostObject<IZTGSessionStatus>
{
public:
    explicit StatusWaiter(bool print = false) : m_print(print) {}

    void onSessionStatusChanged(ZTGSessionStatus status) override
    {
        if (m_print)
            std::printf("  status             %d\n", static_cast<int>(status));
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_settled = m_settled || status == Connected || status == Disconnected || status == SessionLost;
        m_changed.notify_all();
    }
    void onLoginFailed(const char *error) override
    {
        if (m_print)
            std::printf("  login failed       %s\n", error);
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_settled = true;
        m_changed.notify_all();
    }
    /// True once the status is reached; false when the login failed first or limit passed.
    bool waitFor(ZTGSessionStatus status, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, limit, [&] { return m_status == status || m_failed; });
        return m_status == status;
    }
    /// Waits until a login has either succeeded or ended (at most ten seconds).
    void waitSettled()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_settled; });
    }

private:
    const bool m_print;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZTGSessionStatus m_status = Disconnected;
    bool m_failed = false;
    bool m_settled = false; // connected, or the login failed or ended
};

} // namespace examples
