#pragma once
// Where the communicator's login job gets its trading connection from, and where it gives
// it back. transport() is the process-wide connection manager with the stored transport
// settings; tests pass their own.
// Threads: called on the login job's and the communicator's threads; implementations
// are thread-safe. The created connection comes with one reference for the caller and the
// status listener already subscribed; creation throws transport::GenericException when it
// cannot be made.
#include "transport/IUserSession.h"
#include "transport/IUserSessionStatusListener.h"

namespace ztg {

class UserSessionFactory
{
public:
    virtual ~UserSessionFactory() = default;

    /// A trading connection that logs in with a password.
    virtual transport::IUserSession *createUserSession(const char *user, const char *password,
                                                       const char *url, const char *connection,
                                                       transport::IUserSessionStatusListener *statusListener) = 0;
    /// A trading connection that logs in with a single-sign-on token.
    virtual transport::IUserSession *createUserSessionSso(const char *user, const char *token,
                                                          const char *url, const char *connection,
                                                          transport::IUserSessionStatusListener *statusListener) = 0;
    /// Drops the manager's hold on a connection (the caller still releases its reference).
    virtual void freeUserSession(transport::IUserSession *session) = 0;

    /// The connection manager's factory (createUserSession / createUserSessionSso of the
    /// transport settings).
    static UserSessionFactory &transport();
};

} // namespace ztg
