#include "transport/MessageFactory.h"

#include "platform/NeverDestroyed.h"
#include "transport/FieldGroup.h"
#include "transport/IFixDefs.h"

#include <memory>

namespace ztg::transport {

MessageFactory &MessageFactory::instance()
{
    static platform::NeverDestroyed<MessageFactory> factory;
    return factory.get();
}

IFieldGroup *MessageFactory::createMessage(const char *sessionId, const char *messageType)
{
    auto message =
        std::make_unique<FieldGroup>(SessionId(sessionId ? sessionId : ""));
    message->setString(IFixDefs::FLDTAG_MSGTYPE, messageType);
    return message.release();
}

IFieldGroup *MessageFactory::createFieldGroup() { return std::make_unique<FieldGroup>().release(); }

IFieldGroupList *MessageFactory::createFieldGroupList()
{
    return std::make_unique<FieldGroupList>().release();
}

} // namespace ztg::transport
