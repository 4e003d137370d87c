#include "protocols/requests/BaseRequest.h"

#include "common/ExactTypeCast.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/Response.h"

namespace ztg {

BaseRequest::BaseRequest(const char *requestID) : m_requestID(requestID ? requestID : "") {}

ZTGResponseType BaseRequest::responseType() const { return kResponseTypeUnknown; }

LoggedRequest::Layout BaseRequest::logLayout() const
{
    switch (kind()) {
    case RequestKind::Command:
    case RequestKind::RtmpCommand:
        return Layout::Command;
    case RequestKind::CarriedMessage:
        return Layout::Carried;
    case RequestKind::RtmpInit:
    case RequestKind::Other:
        break;
    }
    return Layout::None;
}

// The one cast from the host's interface: what comes back from the host may be of any class.
BaseRequest *ownRequest(IZTGRequest *request)
{
    // Asked on every send and every answer; nearly every request is a plain command.
    return castExpecting<BaseRequest, CommandRequest>(request);
}

} // namespace ztg
