#pragma once
// The thread of one trading login: creates the trading connection, checks the server's
// version, offers the trading sessions to the host, selects the chosen one (with its
// PIN) and opens it, reporting every outcome to the communicator.
//
// Lifetime: held by the communicator through a shared pointer; run() keeps its own copy,
// so the job outlives its run even when the communicator replaces or drops it. The
// communicator's destructor cuts the job off (cutOff) when it runs on the job's own
// thread (a host callback destroyed the session); the job then touches the communicator
// no more, takes its own connection apart with the listeners it holds, and gives back
// its session reference itself. m_communicator is atomic for that reason.
#include "common/Ref.h"
#include "platform/AutoResetEvent.h"
#include "platform/Thread.h"
#include "session/LoginData.h"
#include "transport/IUserMessageListener.h"
#include "transport/IUserSession.h"
#include "transport/IUserSessionStatusListener.h"

#include <atomic>
#include <functional>
#include <string>

namespace ztg {

class ServerCommunicator;
class UserSessionFactory;

/// True when a server of this version ("%d.%d.%d", unread parts 0) may be used: its
/// (major, minor, patch) is not newer than the library's, compared number by number.
bool checkServerVersion(const char *serverVersion);
/// Appends ";" (when options is not empty), "PIN=" and the pin to options.
void appendPinToSessionID(const char *pin, std::string &options);

class LoginJob final : public platform::Thread
{
public:
    LoginJob(Ref<LoginData> loginData, ServerCommunicator *communicator);
    ~LoginJob() override;

    /// Detaches the job from a communicator that is going away.
    void cutOff() { m_communicator.store(nullptr, std::memory_order_release); }
    /// Signalled when run() has ended.
    platform::AutoResetEvent &endEvent() { return m_endEvent; }

protected:
    int run() override;

private:
    /// Steps 3 to 11; throws transport::GenericException for a failed login. Leaves the
    /// created connection in connection (one reference) while it is still the job's.
    void login(Ref<transport::IUserSession> &connection);
    void takeApart(Ref<transport::IUserSession> &connection);
    ServerCommunicator *communicator() const { return m_communicator.load(std::memory_order_acquire); }

    Ref<LoginData> m_loginData;
    std::atomic<ServerCommunicator *> m_communicator;
    platform::AutoResetEvent m_endEvent;

    // Taken from the communicator at construction, so that the job can finish when it
    // has been cut off.
    UserSessionFactory &m_connections;
    Ref<transport::IUserSessionStatusListener> m_statusListener;
    Ref<transport::IUserMessageListener> m_messageListener;
    std::function<void()> m_releaseOnJobEnd;
};

} // namespace ztg
