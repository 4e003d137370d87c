#pragma once
// A pushed QEL table update (type TablesUpdates, no request id), with the identifier of
// the connection it came over, so that the reader factory of that connection's protocol
// reads it. Ownership and threads: see Response.
#include "protocols/responses/Response.h"

#include <string>

namespace ztg {

class QelTableUpdatesResponse final : public Response
{
public:
    /// Null texts give "".
    QelTableUpdatesResponse(const char *data, const char *sessionId)
        : Response("", TablesUpdates, data), m_sessionId(sessionId ? sessionId : "")
    {
    }

    const std::string &getSessionId() const { return m_sessionId; }

private:
    const std::string m_sessionId;
};

} // namespace ztg
