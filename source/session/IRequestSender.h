#pragma once
// How the library's own code (tables, calculators, the session's set-up) sends a
// request: straight to the communicator, without the status check and time-out stamp of
// IZTGSession::sendRequest. Nothing is sent before a login's protocol is chosen or
// after it ends. Any thread; the caller keeps its reference on the request.
class IZTGRequest;

namespace ztg {

class IRequestSender
{
public:
    virtual void sendRequest(IZTGRequest *request) = 0;

protected:
    ~IRequestSender() = default;
};

} // namespace ztg
