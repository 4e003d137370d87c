#pragma once
// The response listener of the login-time requests: a command's answer goes to the
// initializer under its command code, a pushed "SysConfigMsg" document as the system
// properties (code 3), a failure as a failure.
//
// Ownership: reference counted; the initializer holds it while its requests run and
// detaches itself (detach) before it goes, so no report reaches a destroyed initializer.
// Threads: reports come on the transport's callback thread; m_mutex guards m_target and
// is held during a report, so detach waits for a report under way.
#include "IZTGResponseListener.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "session/InitialResponseTarget.h"

namespace ztg {

class InitResponseListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    explicit InitResponseListener(InitialResponseTarget *target) : m_target(target) {}

    void onRequestCompleted(const char *requestId, IZTGResponse *response) override;
    void onRequestFailed(const char *requestId, const char *error) override;
    void onTablesUpdates(IZTGResponse *response) override;

    /// No report reaches the target after this returns.
    void detach();

private:
    ~InitResponseListener() override = default;

    platform::Mutex m_mutex;
    InitialResponseTarget *m_target; // guarded by m_mutex
};

} // namespace ztg
