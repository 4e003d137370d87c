#pragma once
// What a host subscribes (IZTGSession::subscribeResponse) to hear of its requests and
// of the servers' pushes: a request's answer, its failure (a reject, a time-out, an
// answer that cannot be read, the session's end before the answer), and every pushed
// table update.
//
// Threads: called on the transport's receiving threads, one message at a time per
// session, outside every lock of the library's lists, so a listener may subscribe or
// unsubscribe listeners, send requests or log out from inside a call (a listener that
// unsubscribes itself still receives the call under way; a logout ends the calls of the
// message under way). Failures at the session's end come on the thread that ends it
// (the logout job, the transport's status thread). Callbacks must not throw.
// Ownership: the session holds one reference on each subscribed listener. The texts and
// the response are valid only during the call (addRef a response to keep it).
#include "IAddRef.h"

class IZTGResponse;

class ZTG_API IZTGResponseListener : public IAddRef
{
public:
    IZTGResponseListener(const IZTGResponseListener &);
    IZTGResponseListener(IZTGResponseListener &&);
    IZTGResponseListener &operator=(const IZTGResponseListener &);
    IZTGResponseListener &operator=(IZTGResponseListener &&);
    ~IZTGResponseListener() override;

    /// The request requestId was answered with response.
    virtual void onRequestCompleted(const char *requestId, IZTGResponse *response) = 0;
    /// The request requestId failed; error says why (it may be empty).
    virtual void onRequestFailed(const char *requestId, const char *error) = 0;
    /// A server pushed an update of the tables (or prices).
    virtual void onTablesUpdates(IZTGResponse *response) = 0;

protected:
    IZTGResponseListener();
};
