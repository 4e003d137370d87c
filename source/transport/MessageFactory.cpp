#include "transport/MessageFactory.h"

#include "platform/NeverDestroyed.h"
#include "transport/FieldGroup.h"
#include "transport/IFixDefs.h"

#include <memory>
#include <string_view>

namespace ztg::transport {
namespace {

// A thread builds message after message for the same connection: it shares the id it
// made last instead of making the text anew for each of them.
SessionId sharedSessionId(const char *text)
{
    thread_local SessionId last;
    const std::string_view wanted(text ? text : "");
    if (last.view() != wanted)
        last = SessionId(wanted);
    return last;
}

} // namespace

MessageFactory &MessageFactory::instance()
{
    static platform::NeverDestroyed<MessageFactory> factory;
    return factory.get();
}

IFieldGroup *MessageFactory::createMessage(const char *sessionId, const char *messageType)
{
    auto message = std::make_unique<FieldGroup>(sharedSessionId(sessionId));
    message->setString(IFixDefs::FLDTAG_MSGTYPE, messageType);
    return message.release();
}

IFieldGroup *MessageFactory::createFieldGroup() { return std::make_unique<FieldGroup>().release(); }

IFieldGroupList *MessageFactory::createFieldGroupList()
{
    return std::make_unique<FieldGroupList>().release();
}

} // namespace ztg::transport
