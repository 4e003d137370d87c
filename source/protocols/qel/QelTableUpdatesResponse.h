#pragma once
// A pushed QEL table update (type TablesUpdates, no request id), with the identifier of
// the connection it came over, so that the reader factory of that connection's protocol
// reads it. Its server time is read once, here: the session's clock and the update's
// reader both need it. Ownership and threads: see Response.
#include "protocols/qel/QelServerTime.h"
#include "protocols/responses/Response.h"

#include <string>

namespace ztg {

class QelTableUpdatesResponse final : public Response
{
public:
    /// Null texts give "".
    QelTableUpdatesResponse(const char *data, const char *sessionId)
        : Response("", TablesUpdates, data), m_sessionId(sessionId ? sessionId : ""),
          m_serverTime(readQelServerTime(getData()))
    {
    }

    const std::string &getSessionId() const { return m_sessionId; }
    /// The text's server time (readQelServerTime); 0.0 when it carries none.
    double serverTime() const { return m_serverTime; }

private:
    const std::string m_sessionId;
    const double m_serverTime;
};

} // namespace ztg
