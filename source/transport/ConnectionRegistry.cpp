/*
 * Holds a reference to each connection from add until remove or closeAll takes it off the list.
 * Looking up a join key and closing work on a local list taken under m_mutex, and call into the
 * sessions only after releasing it, so a slow session does not block the registry. The references
 * in that local list keep the sessions alive meanwhile.
 */
#include "transport/ConnectionRegistry.h"

#include "platform/NeverDestroyed.h"

#include <algorithm>

namespace ztg::transport {

ConnectionRegistry &ConnectionRegistry::instance()
{
    static platform::NeverDestroyed<ConnectionRegistry> registry;
    return registry.get();
}

void ConnectionRegistry::add(UserSession *session)
{
    std::lock_guard lock(m_mutex);
    m_sessions.push_back(Ref<UserSession>::share(session));
}

bool ConnectionRegistry::remove(IUserSession *session)
{
    // Declared before the lock, hence destroyed after it: if this is the last reference, the
    // session is freed with m_mutex already released.
    Ref<UserSession> removed;
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [&](const Ref<UserSession> &s) { return s.get() == session; });
    if (it == m_sessions.end())
        return false;
    removed = std::move(*it);
    m_sessions.erase(it);
    return true;
}

std::string ConnectionRegistry::joinKeyOf(const std::string &sessionId, const ServerUrl &url)
{
    // An empty id matches nothing, not even a connection whose own id is still empty.
    if (sessionId.empty())
        return {};
    std::vector<Ref<UserSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions = m_sessions;
    }
    for (const Ref<UserSession> &session : sessions) {
        const char *id = session->getSessionID();
        if (id && sessionId == id && session->core().identity().url.toString() == url.toString())
            return session->core().joinKey();
    }
    return {};
}

void ConnectionRegistry::closeAll()
{
    std::vector<Ref<UserSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        // Leaves the registry empty, so a later remove of one of these sessions returns false.
        sessions.swap(m_sessions);
    }
    for (const Ref<UserSession> &session : sessions) {
        session->close();
        session->core().handOverThreads(); // joined by the finalisation even if never freed
    }
}

} // namespace ztg::transport
