#pragma once
// A pushed QEL table update (type TablesUpdates, no request id), with the identifier of
// the connection it came over, so that the reader factory of that connection's protocol
// reads it. Its server time is read once, here: the session's clock and the update's
// reader both need it. The identifier is shared by the pushes of a connection, not copied
// into each. Ownership and threads: see Response.
#include "protocols/responses/Response.h"

#include <memory>
#include <string>

namespace ztg {

class QelTableUpdatesResponse final : public Response
{
public:
    /// Null texts give "".
    QelTableUpdatesResponse(const char *data, const char *sessionId);

    const std::string &getSessionId() const { return *m_sessionId; }
    /// The text's server time (readQelServerTime); 0.0 when it carries none.
    double serverTime() const { return m_serverTime; }

    /// Becomes the response of the next push, as the constructor makes it; for the sole
    /// holder only (isSoleReference).
    void refill(const char *data, const char *sessionId);

private:
    std::shared_ptr<const std::string> m_sessionId; // never null
    double m_serverTime;
};

} // namespace ztg
