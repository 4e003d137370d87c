#pragma once
// What the login-time response listener reports to: the answer text of an initial
// request by its command code, or the failure of one. The trade desk initializer
// implements it. Called on the transport's callback thread, one message at a time.
namespace ztg {

class InitialResponseTarget
{
public:
    virtual void onInitialResponse(int commandCode, const char *text) = 0;
    virtual void onInitialRequestFailed(const char *requestId, const char *error) = 0;

protected:
    ~InitialResponseTarget() = default;
};

} // namespace ztg
