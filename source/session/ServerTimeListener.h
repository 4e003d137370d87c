#pragma once
// Told of every response that the message listener receives, so that it can take the
// server time the response carries. Called on the transport's callback thread.

class IZTGResponse;

namespace ztg::transport {
class IUserSession;
}

namespace ztg {

class ServerTimeListener
{
public:
    virtual ~ServerTimeListener() = default;

    /// True when the response carried a server time that was taken.
    virtual bool onResponse(IZTGResponse *response, transport::IUserSession *session) = 0;
};

} // namespace ztg
