/*
 * Stores a shared message in a request and later recovers that request from an interface pointer,
 * checking kind() before the downcast.
 */
#include "protocols/requests/FixRequest.h"

namespace ztg {

FixRequest::FixRequest(const char *requestID, AFixObject *message)
    : BaseRequest(requestID), m_message(Ref<AFixObject>::share(message))
{
}

FixRequest *asCarried(IZTGRequest *request)
{
    BaseRequest *own = ownRequest(request);
    return own && own->kind() == RequestKind::CarriedMessage ? static_cast<FixRequest *>(own) : nullptr;
}

} // namespace ztg
