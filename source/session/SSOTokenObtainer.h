#pragma once
// One single-sign-on token exchange over a logged-in trading connection: sends a user
// request of type OBTAINTOKEN and waits for the matching user response (its status text
// is the token), the loss of the connection, a cancel or the time limit. Returns the
// token, or "" with error() telling why: "Canceled", "Already running", "SSO token is not
// supported", "Failed to create a request", "Timeout occurred", "Session lost", "No data",
// the server's answer, or the transport's exception text.
//
// Threads: obtain runs on the caller's thread and blocks; the answer arrives on the
// transport's threads through the two listeners. Destroying the obtainer from another
// thread cancels a running obtain and waits for it to return. Locks: m_stateMutex guards
// the texts and flags; m_listenerMutex the listener and connection fields; m_waitMutex is
// held only around the timed wait. Order: listener mutex, then a listener's own mutex,
// then the state mutex, then the wait mutex. No lock is held while sending.
#include "common/Ref.h"
#include "transport/IUserSession.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace ztg {

/// How long a token request waits in all, and the step after which it looks at the clock.
struct TokenTiming
{
    std::chrono::milliseconds limit{30000};
    std::chrono::milliseconds step{5000};
};

class SSOTokenObtainer
{
public:
    using Timing = TokenTiming;

    /// connection: the trading connection (a reference is held until detached).
    explicit SSOTokenObtainer(transport::IUserSession *connection, Timing timing = {});
    SSOTokenObtainer(const SSOTokenObtainer &) = delete;
    SSOTokenObtainer &operator=(const SSOTokenObtainer &) = delete;
    virtual ~SSOTokenObtainer();

    std::string obtain(const char *remoteAppCode);
    /// The error of the last obtain; "" after a token.
    std::string error() const;

    // What the listeners report (transport threads).
    void onToken(const char *text);
    void onError(const char *text);
    void onSessionLost();

private:
    class UserMessageListener;
    class UserSessionStatusListener;

    /// Sends the request; "" when sent, else the error.
    std::string sendRequest(transport::IUserSession &connection, const char *remoteAppCode);
    void waitForAnswer();
    void record(const std::string *token, const std::string *error);
    void detachListeners();
    void finish();

    const Timing m_timing;

    std::recursive_mutex m_listenerMutex;
    Ref<transport::IUserSession> m_connection;      // guarded by m_listenerMutex
    Ref<UserMessageListener> m_messageListener;     // guarded by m_listenerMutex
    Ref<UserSessionStatusListener> m_statusListener; // guarded by m_listenerMutex

    std::mutex m_waitMutex;
    std::condition_variable m_answer;   // answered or cancelled; waited under m_waitMutex
    std::condition_variable m_finished; // an obtain has ended; waited under m_waitMutex

    mutable std::recursive_mutex m_stateMutex;
    std::string m_token; // guarded by m_stateMutex
    std::string m_error; // guarded by m_stateMutex
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_answered{false};
};

} // namespace ztg
