/*
 * Gives the base an empty text as the request id.
 */
#include "protocols/rtmp/RTMPInitRequest.h"

namespace ztg {

RTMPInitRequest::RTMPInitRequest() : BaseRequest("") {}

} // namespace ztg
