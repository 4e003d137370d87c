#include "protocols/requests/FixRequest.h"

namespace ztg {

FixRequest::FixRequest(const char *requestID, AFixObject *message)
    : BaseRequest(requestID), m_message(Ref<AFixObject>::share(message))
{
}

} // namespace ztg
