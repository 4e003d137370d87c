#pragma once
// The eight callbacks the session binds into its server communicator: what the session
// does when connections open, close or come back, and the session references held for a
// login and for each running job.
//
// Threads: each runs on the thread that reports the event (login job, logout job,
// transport status threads, price and chart jobs, the host's thread at a reset). The
// communicator calls them outside its locks. mReleaseOnDisconnect and mReleaseOnJobEnd
// may destroy the session and with it the communicator: the communicator calls them as
// the last step that touches it. Empty callbacks are skipped.
#include <functional>
#include <utility>

namespace ztg::transport {
class IUserSession;
}

namespace ztg {

struct ServerCommunicatorCallbacks
{
    /// The trading connection has opened: build the per-login objects. Returns 1 when the
    /// login is complete (Connected), -1 when complete with a password change required,
    /// 0 when a later event completes it.
    std::function<int(transport::IUserSession *trading)> mOnSessionOpened;
    /// A session has ended: drop the per-login objects.
    std::function<void()> mOnSessionReset;
    std::function<void(transport::IUserSession *price)> mOnPriceSessionOpened;
    std::function<void(transport::IUserSession *chart)> mOnChartSessionOpened;
    /// The trading connection is back after a re-connection.
    std::function<void(transport::IUserSession *trading)> mOnTradeSessionReconnected;
    /// Gives back the reference the session took for a login (the status is Disconnected).
    std::function<void()> mReleaseOnDisconnect;
    /// Takes a reference for a job about to start; mReleaseOnJobEnd gives it back.
    std::function<void()> mAddRefOnJobStart;
    std::function<void()> mReleaseOnJobEnd;
};

/// Calls a copy of callback: the call may destroy the communicator that holds it.
template <class Callback, class... Args>
auto invokeCallback(const Callback &callback, Args &&...args)
{
    Callback copy = callback;
    return copy(std::forward<Args>(args)...);
}

} // namespace ztg
