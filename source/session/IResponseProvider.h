#pragma once
// Where the library's own response listeners (table refreshes, calculators) subscribe:
// the session's response listeners, as IZTGSession::subscribeResponse. Any thread.
// Holders do not own the provider.
class IZTGResponseListener;

namespace ztg {

class IResponseProvider
{
public:
    virtual void subscribeResponse(IZTGResponseListener *listener) = 0;
    virtual void unsubscribeResponse(IZTGResponseListener *listener) = 0;

protected:
    ~IResponseProvider() = default;
};

} // namespace ztg
