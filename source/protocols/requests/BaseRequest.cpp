#include "protocols/requests/BaseRequest.h"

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
BaseRequest *ownRequest(IZTGRequest *request) { return dynamic_cast<BaseRequest *>(request); }

} // namespace ztg
