#pragma once
// The connections ConnectionManagerEx has made and not yet freed. m_mutex guards the list;
// connections are closed outside it.
#include "transport/UserSession.h"

#include <mutex>
#include <string>
#include <vector>

namespace ztg::transport {

class ConnectionRegistry
{
public:
    static ConnectionRegistry &instance();

    void add(UserSession *session);
    /// Drops the registry's reference; false when the session was not registered.
    bool remove(IUserSession *session);
    /// The join key of the logged-in connection to url whose session id is sessionId (""
    /// when none): a connection of this process joins its own login's session with it.
    std::string joinKeyOf(const std::string &sessionId, const ServerUrl &url);
    /// Closes and drops every connection, handing their threads to ConnectionThreads.
    void closeAll();

private:
    std::mutex m_mutex;
    std::vector<Ref<UserSession>> m_sessions;
};

} // namespace ztg::transport
