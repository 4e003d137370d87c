/*
 * Builds the request by handing its base an empty text.
 */
#include "protocols/RTMPInitRequest.h"

namespace ztg {

RTMPInitRequest::RTMPInitRequest() : BaseRequest("") {}

} // namespace ztg
