/*
 * Marks a batch container with its reserved id and recognises it by comparing that text, not the
 * object's type.
 */
#include "protocols/requests/NestedBatchRequest.h"

#include <cstring>

namespace ztg {

NestedBatchRequest::NestedBatchRequest() : CommandRequest(kRequestID, 0) {}

bool isNestedBatch(IZTGRequest *request)
{
    const char *id = request ? request->getRequestID() : nullptr;
    return id && std::strcmp(id, NestedBatchRequest::kRequestID) == 0;
}

} // namespace ztg
