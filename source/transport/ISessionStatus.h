#pragma once
// One status report of a connection, as IUserSessionStatusListener receives it: a status
// code and a message code that says why. The object belongs to the transport and is
// valid only during the callback.
//
// The reports a connection makes, in their orders:
//  - link lost, re-connection starts:        DISCONNECTED + RECONNETING
//  - re-connected, but the server closed the session, re-login starts (or, for a
//    connection that cannot log in again by itself, the session is gone):
//                                            DISCONNECTED + SESSNCLOSED
//  - re-connected (resumed or logged in again): LOGGEDIN + CONNECTED
//  - attempts used up or the server refused: RELOGIN_FAILED + SESSNCLOSED
//  - the server ends the session:            EXPIRED, SHUTDOWN or FORCED_RELOGIN + SESSNCLOSED
// The owner's own close() reports nothing.
namespace ztg::transport {

class ISessionStatus
{
public:
    static constexpr int STATUSCODE_DISCONNECTED = 0;
    static constexpr int STATUSCODE_CONNECTING = 1;
    static constexpr int STATUSCODE_LOGGEDIN = 2;
    static constexpr int STATUSCODE_DISCONNECTING = 3;
    static constexpr int STATUSCODE_EXPIRED = 4;
    static constexpr int STATUSCODE_SHUTDOWN = 5;
    static constexpr int STATUSCODE_FORCED_RELOGIN = 6;
    static constexpr int STATUSCODE_RELOGIN_FAILED = 7;

    static constexpr int MSGCODE_NONE = 0;
    static constexpr int MSGCODE_CONNECTED = 1;
    static constexpr int MSGCODE_RECONNETING = 2;
    static constexpr int MSGCODE_SESSNCLOSED = 3;

    virtual ~ISessionStatus() = default;
    virtual int getStatusCode() const = 0;
    virtual int getMessageCode() const = 0;
    /// Why, in words (a lost link's reason, the server's text); never null.
    virtual const char *getText() const = 0;
};

} // namespace ztg::transport
