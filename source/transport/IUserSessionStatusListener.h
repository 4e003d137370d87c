#pragma once
// Receives the status reports of a connection (see ISessionStatus for their orders).
// Reference counted like IUserMessageListener.
// Threads: called on the connection's status thread (not its I/O thread, so a listener
// may wait there for a message of the same connection), one report at a time. The
// status object is valid only during the call. No call reaches the listener after
// unsubscribeStatusListener has returned.
#include "IAddRef.h"

namespace ztg::transport {

class IUserSession;
class ISessionStatus;

class IUserSessionStatusListener : public IAddRef
{
public:
    virtual void onSessionStatus(IUserSession *session, ISessionStatus *status) = 0;
};

} // namespace ztg::transport
