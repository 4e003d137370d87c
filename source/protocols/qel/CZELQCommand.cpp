/*
 * Builds by handing over to the carried request; the id is copied afterwards because the build can
 * create it.
 */
#include "protocols/qel/CZELQCommand.h"

namespace ztg {

OwnedFieldGroup CZELQCommand::build(transport::IUserSession *connection)
{
    if (!connection || !m_request)
        return nullptr;
    OwnedFieldGroup message = m_request->build(connection);
    assignRequestId(m_request->requestId().c_str());
    return message;
}

} // namespace ztg
