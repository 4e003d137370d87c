#include "protocols/requests/NestedBatchRequest.h"

namespace ztg {

NestedBatchRequest::NestedBatchRequest() : CommandRequest(kRequestID, 0) {}

} // namespace ztg
