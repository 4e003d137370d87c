#pragma once
// What the library does with each received message type, in one table: the message
// object it becomes (AFixObject::fromMessage), the field that carries its request id
// (AFixObject::getRequestId) and how the session's listener sorts it (pushed updates,
// answers, rejects, or nothing it handles). Each type has one row; a type without a row
// makes no object, carries no request id and is ignored.
// Constant data; any thread.
#include "protocols/requests/AFixObject.h"

#include <span>

namespace ztg {

/// Creates an empty object (one reference) that then parses the message.
using MessageObjectCreator = AFixObject *(*)();

/// How the session's message listener handles a received message.
enum class MessageClass : int
{
    Ignored = 0,
    Updates = 1,
    Response = 2,
    Reject = 3
};

struct ReceivedMessageKind
{
    const char *messageType;
    /// Null while the class of that type is not part of the library: fromMessage then
    /// gives null for the type, as for an unknown one.
    MessageObjectCreator create;
    MessageClass messageClass = MessageClass::Ignored;
    /// The field of the request id; null for a type that carries none.
    const char *requestIdTag = nullptr;
};

/// The rows fromMessage compares, in its order of comparison (the first exact match wins).
std::span<const ReceivedMessageKind> receivedMessageKinds();

/// The row of a message type (exact comparison); null for a null type or one without a row.
const ReceivedMessageKind *findReceivedMessageKind(const char *messageType);

/// fromMessage over the given table: the object of the first row whose type equals the
/// message's, parsed; released and null when the parse refuses.
AFixObject *createFromMessage(transport::IFieldGroup *message, std::span<const ReceivedMessageKind> kinds);

/// fromMessage for a message whose row was already found: the row's object, parsed; null
/// for a null row, a row without a creator or a message the object refuses.
AFixObject *createFromKind(const ReceivedMessageKind *kind, transport::IFieldGroup *message);

/// getRequestId for a message whose row was already found (null for none).
const char *requestIdOf(const ReceivedMessageKind *kind, transport::IFieldGroup *message);

} // namespace ztg
