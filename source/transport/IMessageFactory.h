#pragma once
// Creates empty messages, groups and lists. Everything it returns belongs to the caller,
// who frees it with ConnectionManagerEx::freeObject. The factory itself belongs to the
// connection that hands it out (IUserSession::getMessageFactory) and lives as long as the
// process; any thread may use it.
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"

namespace ztg::transport {

class IMessageFactory
{
public:
    virtual ~IMessageFactory() = default;

    /// A new message with FLDTAG_MSGTYPE = messageType (absent for null) and the given
    /// session id (null gives "").
    virtual IFieldGroup *createMessage(const char *sessionId, const char *messageType) = 0;
    virtual IFieldGroup *createFieldGroup() = 0;
    virtual IFieldGroupList *createFieldGroupList() = 0;
};

} // namespace ztg::transport
