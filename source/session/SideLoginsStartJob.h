#pragma once
// The thread that starts a login's price-feed and chart logins when the trade desk is
// built from the answers of the initial requests. Those answers arrive on the trading
// connection's callback thread, and a token request made there would wait for an answer
// that only that very thread can deliver.
//
// Lifetime: created and held by the communicator through a shared pointer; run() holds
// its own, so the job outlives its end callback, which gives back the job's session
// reference and may destroy the communicator (the job touches nothing of it afterwards).
#include "platform/Thread.h"

#include <functional>
#include <memory>

namespace ztg {

class SideLoginsStartJob final : public platform::Thread, public std::enable_shared_from_this<SideLoginsStartJob>
{
public:
    /// start: the start of the logins (and the completion when none is awaited); onEnd:
    /// the communicator's end of the job, the last act of the thread.
    SideLoginsStartJob(std::function<void()> start, std::function<void()> onEnd);
    ~SideLoginsStartJob() override;

protected:
    int run() override;

private:
    std::function<void()> m_start;
    std::function<void()> m_onEnd;
};

} // namespace ztg
