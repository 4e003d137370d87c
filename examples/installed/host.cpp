// The smallest host: logs in to a trading server, logs out again and finalises.
//   app URL USER PASSWORD CONNECTION
// Exits 0 when the login succeeded, 1 when it did not, 2 on wrong arguments.
#include "ztg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

// The host's status listener; like every host object it counts its own references.
class StatusWaiter final : public IZTGSessionStatus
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
    void onSessionStatusChanged(ZTGSessionStatus status) override
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }
    void onLoginFailed(const char *error) override
    {
        std::fprintf(stderr, "login failed: %s\n", error);
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_changed.notify_all();
    }
    // False when the login failed or the status did not come within ten seconds.
    bool waitFor(ZTGSessionStatus status)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_status == status || m_failed; });
        return m_status == status;
    }

private:
    std::atomic<int> m_count{1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZTGSessionStatus m_status = Disconnected;
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL USER PASSWORD CONNECTION\n", argv[0]);
        return 2;
    }
    IZTGSession *session = CZTGTransport::createSession();
    auto *status = new StatusWaiter;
    session->subscribeSessionStatus(status);
    const bool connected = session->login(argv[2], argv[3], argv[1], argv[4]) && status->waitFor(Connected);
    std::printf("login %s\n", connected ? "succeeded" : "failed");
    if (connected) {
        session->logout();
        status->waitFor(Disconnected);
        std::printf("logged out\n");
    }
    session->unsubscribeSessionStatus(status);
    status->release();
    session->release();
    CZTGTransport::finialize();
    return connected ? 0 : 1;
}
