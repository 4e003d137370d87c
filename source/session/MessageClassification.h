#pragma once
// How the message listener sorts a received message: by its message type alone, as
// pushed updates, answers to requests, rejects of requests, or nothing it handles; the
// class of each type stands in the table of received message kinds.
// Pure function over a constant table; any thread.
#include "protocols/messages/ReceivedMessageKinds.h"
#include "transport/IFieldGroup.h"

namespace ztg {

/// The class of message by its FLDTAG_MSGTYPE (exact comparison); Ignored for a type not
/// in the table, an absent type or a null message.
MessageClass classifyMessage(const transport::IFieldGroup *message);

} // namespace ztg
