#include "protocols/requests/BaseRequest.h"

namespace ztg {

BaseRequest::BaseRequest(const char *requestID) : m_requestID(requestID ? requestID : "") {}

} // namespace ztg
