/*
 * Connects the factory interface to the connection manager: creation goes through the functions of
 * the transport settings, which add the application id and the status listener, while freeing goes
 * straight to the manager.
 */
#include "session/UserSessionFactory.h"

#include "platform/NeverDestroyed.h"
#include "session/TransportSettings.h"
#include "transport/ConnectionManagerEx.h"

namespace ztg {
namespace {

class TransportUserSessionFactory final : public UserSessionFactory
{
public:
    transport::IUserSession *createUserSession(const char *user, const char *password, const char *url,
                                               const char *connection,
                                               transport::IUserSessionStatusListener *statusListener) override
    {
        // The ztg:: is needed: the bare name would find this member first and call itself without
        // end.
        return ztg::createUserSession(user, password, url, connection, statusListener);
    }

    transport::IUserSession *createUserSessionSso(const char *user, const char *token, const char *url,
                                                  const char *connection,
                                                  transport::IUserSessionStatusListener *statusListener) override
    {
        return ztg::createUserSessionSso(user, token, url, connection, statusListener);
    }

    void freeUserSession(transport::IUserSession *session) override
    {
        transport::ConnectionManagerEx::freeUserSession(session);
    }
};

} // namespace

UserSessionFactory &UserSessionFactory::transport()
{
    // Made once, on the first call; the class has no fields, so callers on different threads can
    // share it.
    static platform::NeverDestroyed<TransportUserSessionFactory> factory;
    return factory.get();
}

} // namespace ztg
