// A host that logs in and returns from main without finialize(): the library must
// still end cleanly. Usage: ztg-exit-host URL USER PASSWORD CONNECTION
// Waits for the login to succeed or fail, then returns 0 at once; the exit status of
// the process is the test's verdict (a crash at exit shows as a signal).
#include "ztg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

class LoginWatcher final : public IZTGSessionStatus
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
        if (status == Connected || status == Disconnected)
            settle();
    }
    void onLoginFailed(const char *) override { settle(); }
    void waitSettled()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_settled; });
    }

private:
    void settle()
    {
        std::lock_guard lock(m_mutex);
        m_settled = true;
        m_changed.notify_all();
    }
    std::atomic<int> m_count{1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_settled = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL USER PASSWORD CONNECTION\n", argv[0]);
        return 2;
    }
    IZTGSession *session = CZTGTransport::createSession();
    auto *watcher = new LoginWatcher;
    session->subscribeSessionStatus(watcher);
    if (session->login(argv[2], argv[3], argv[1], argv[4]))
        watcher->waitSettled();
    session->unsubscribeSessionStatus(watcher);
    watcher->release();
    session->release();
    return 0;
}
