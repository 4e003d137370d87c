/*
 * Copies both texts, so the caller's buffers may go after construction.
 */
#include "protocols/responses/Response.h"

namespace ztg {

Response::Response(const char *requestId, ZTGResponseType type, const char *data)
    : m_requestId(requestId ? requestId : ""), m_type(type), m_data(data ? data : "")
{
}

} // namespace ztg
