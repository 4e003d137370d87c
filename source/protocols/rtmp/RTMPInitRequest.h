#pragma once
// The session start message of the XML protocols. It has no request id, so no answer is
// matched to it. Immutable: any thread may read it.
#include "protocols/requests/BaseRequest.h"

namespace ztg {

class RTMPInitRequest : public BaseRequest
{
public:
    RTMPInitRequest();

    /// Always "SessionInitMsg".
    const char *getMessageName() const { return "SessionInitMsg"; }
    RequestKind kind() const override { return RequestKind::RtmpInit; }

protected:
    ~RTMPInitRequest() override = default;
};

} // namespace ztg
