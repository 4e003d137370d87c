#include "protocols/qel/QelTableUpdatesResponse.h"

#include "protocols/qel/QelServerTime.h"

namespace ztg {
namespace {

/// The identifier as a shared text: the one made last on this thread when it is the same
/// (a thread receives the pushes of one connection), else a new one.
std::shared_ptr<const std::string> sharedSessionId(const char *sessionId)
{
    thread_local std::shared_ptr<const std::string> last;
    const std::string_view id = sessionId ? sessionId : "";
    if (!last || *last != id)
        last = std::make_shared<const std::string>(id);
    return last;
}

} // namespace

QelTableUpdatesResponse::QelTableUpdatesResponse(const char *data, const char *sessionId)
    : Response("", TablesUpdates, data), m_sessionId(sharedSessionId(sessionId)),
      m_serverTime(readQelServerTime(getData()))
{
}

void QelTableUpdatesResponse::refill(const char *data, const char *sessionId)
{
    replaceData(data);
    if (const std::string_view id = sessionId ? sessionId : ""; *m_sessionId != id)
        m_sessionId = sharedSessionId(sessionId);
    m_serverTime = readQelServerTime(getData());
}

} // namespace ztg
