#pragma once
// Re-logs a lost price-feed or chart connection in with single-sign-on tokens, on a
// thread of its own: up to the transport's re-login attempts (ConnectionManagerEx), with
// its re-login pause between them, each made by a fresh connector; after the last failed
// attempt the connector's onGiveUp decides what the loss means.
//
// Threads: start, stop and the destructor come from the communicator's threads; run is
// the relogger's own. m_mutex guards m_connector and the pause. The destructor stops and
// joins; when it runs on the relogger's own thread (the session went away from inside
// its give-up), the thread is left to finish by itself, touching nothing more.
#include "session/SeparateSessionLoginData.h"
#include "session/SessionConnectors.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ztg {

class ServerCommunicator;

class SSOSessionRelogger
{
public:
    enum Kind : uint32_t
    {
        PriceFeed = 0,
        Chart = 1
    };

    /// Copies terminal (null is ""); builds the login data from the communicator's
    /// trading connection (the user's numeric id as the user name).
    SSOSessionRelogger(const char *terminal, Kind kind, ServerCommunicator *communicator);
    SSOSessionRelogger(const SSOSessionRelogger &) = delete;
    SSOSessionRelogger &operator=(const SSOSessionRelogger &) = delete;
    virtual ~SSOSessionRelogger();

    /// Starts the thread once, unless stopped. True when it started one.
    bool start();
    /// Stops at the next step: the current attempt is cancelled, the pause woken.
    void stop();
    const std::string &terminal() const { return m_terminal; }

private:
    void run();
    std::unique_ptr<ASyncSessionConnector> makeConnector();
    /// False when woken by stop.
    bool pause(int milliseconds);

    std::thread m_thread;
    std::unique_ptr<ISeparateSessionLoginData> m_loginData;
    ServerCommunicator *const m_communicator;
    const std::string m_terminal;
    const Kind m_kind;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<ASyncSessionConnector> m_connector; // guarded by m_mutex
};

} // namespace ztg
