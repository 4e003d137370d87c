#pragma once
// Which received message types become which message object, and which field carries the
// request id of each type: the two tables behind AFixObject::fromMessage and
// AFixObject::getRequestId, in their order of comparison (the first exact match wins).
#include "protocols/requests/AFixObject.h"

#include <span>

namespace ztg {

/// Creates an empty object (one reference) that then parses the message.
using MessageObjectCreator = AFixObject *(*)();

struct ReceivedMessageKind
{
    const char *messageType;
    /// Null while the class of that type is not part of the library: fromMessage then
    /// gives null for the type, as for an unknown one.
    MessageObjectCreator create;
};

struct RequestIdField
{
    const char *messageType;
    const char *tag;
};

std::span<const ReceivedMessageKind> receivedMessageKinds();
std::span<const RequestIdField> requestIdFields();

/// fromMessage over the given table: the object of the first row whose type equals the
/// message's, parsed; released and null when the parse refuses.
AFixObject *createFromMessage(transport::IFieldGroup *message, std::span<const ReceivedMessageKind> kinds);

} // namespace ztg
