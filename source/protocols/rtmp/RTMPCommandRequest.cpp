/*
 * Hands the id and code to the base and keeps its own copy of the name.
 */
#include "protocols/rtmp/RTMPCommandRequest.h"

namespace ztg {

RTMPCommandRequest::RTMPCommandRequest(const char *requestID, uint32_t commandCode, const char *commandName)
    : CommandRequest(requestID, commandCode), m_commandName(commandName ? commandName : "")
{
}

} // namespace ztg
