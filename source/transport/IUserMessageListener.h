#pragma once
// Receives every message a connection delivers. Reference counted: the connection holds
// one reference while subscribed and another while it calls the listener.
// Threads: called on the connection's I/O thread, one message at a time per connection.
// The message belongs to the transport and is valid only during the call; keep copies.
// The listener may unsubscribe itself (or others) and close the connection from inside
// the call; no call reaches it after unsubscribeMessageListener has returned.
#include "IAddRef.h"

namespace ztg::transport {

class IUserSession;
class IFieldGroup;

class IUserMessageListener : public IAddRef
{
public:
    virtual void onMessage(IUserSession *session, IFieldGroup *message) = 0;
};

} // namespace ztg::transport
