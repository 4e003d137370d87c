/*
 * Connects message objects with the transport in both directions. For a received message, the type
 * text selects a kind, whose create function makes the object that then parses the message. For an
 * outgoing one, the new... helpers obtain messages, groups and lists from the connection's factory
 * and throw when it yields nothing.
 */
#include "protocols/requests/AFixObject.h"

#include "common/Ref.h"
#include "protocols/messages/ReceivedMessageKinds.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {
namespace {

using transport::IFixDefs;

// Null equals nothing, not even null, so a message without a type matches no kind.
bool sameText(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

// The first kind of the same type decides: if its object refuses the message, the result is null
// and no later kind is tried.
AFixObject *createFromMessage(transport::IFieldGroup *message, std::span<const ReceivedMessageKind> kinds)
{
    if (!message)
        return nullptr;
    const char *type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    for (const ReceivedMessageKind &kind : kinds)
        if (sameText(type, kind.messageType))
            return createFromKind(&kind, message);
    return nullptr;
}

AFixObject *createFromKind(const ReceivedMessageKind *kind, transport::IFieldGroup *message)
{
    if (!kind || !kind->create || !message)
        return nullptr;
    // The Ref releases an object that refuses the message; detach passes the reference on only
    // after a successful parse.
    Ref<AFixObject> object = Ref<AFixObject>::adopt(kind->create());
    return object && object->parse(message) ? object.detach() : nullptr;
}

// A requestIdTag of 0 marks a kind without a request id.
const char *requestIdOf(const ReceivedMessageKind *kind, transport::IFieldGroup *message)
{
    if (!kind || !kind->requestIdTag || !message)
        return "";
    const char *id = message->getString(kind->requestIdTag);
    return id ? id : "";
}

AFixObject *AFixObject::fromMessage(transport::IFieldGroup *message)
{
    return createFromMessage(message, receivedMessageKinds());
}

const char *AFixObject::getRequestId(transport::IFieldGroup *message)
{
    if (!message)
        return "";
    return requestIdOf(findReceivedMessageKind(message->getString(IFixDefs::FLDTAG_MSGTYPE)), message);
}

OwnedFieldGroup AFixObject::newMessage(transport::IUserSession &connection, const char *messageType)
{
    transport::IMessageFactory *factory = connection.getMessageFactory();
    if (!factory)
        throw transport::GenericException("The connection has no message factory");
    OwnedFieldGroup message(factory->createMessage(connection.getSessionID(), messageType));
    if (!message)
        throw transport::GenericException("The transport could not create a message");
    return message;
}

// Uses the message factory without testing it, as newGroupList does; newMessage makes that test,
// so call it first.
OwnedFieldGroup AFixObject::newGroup(transport::IUserSession &connection)
{
    OwnedFieldGroup group(connection.getMessageFactory()->createFieldGroup());
    if (!group)
        throw transport::GenericException("The transport could not create a field group");
    return group;
}

OwnedFieldGroupList AFixObject::newGroupList(transport::IUserSession &connection)
{
    OwnedFieldGroupList list(connection.getMessageFactory()->createFieldGroupList());
    if (!list)
        throw transport::GenericException("The transport could not create a group list");
    return list;
}

} // namespace ztg
