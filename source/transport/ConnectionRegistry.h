#pragma once
// The connections ConnectionManagerEx has made and not yet freed. m_mutex guards the list;
// connections are closed outside it.
#include "transport/UserSession.h"

#include <mutex>
#include <vector>

namespace ztg::transport {

class ConnectionRegistry
{
public:
    static ConnectionRegistry &instance();

    void add(UserSession *session);
    /// Drops the registry's reference; false when the session was not registered.
    bool remove(IUserSession *session);
    /// Closes and drops every connection, handing their threads to ConnectionThreads.
    void closeAll();

private:
    std::mutex m_mutex;
    std::vector<Ref<UserSession>> m_sessions;
};

} // namespace ztg::transport
