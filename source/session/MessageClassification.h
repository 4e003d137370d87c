#pragma once
// How the message listener sorts a received message: by its message type alone, as
// pushed updates, answers to requests, rejects of requests, or nothing it handles.
// Pure function over a constant table; any thread.
#include "transport/IFieldGroup.h"

namespace ztg {

enum class MessageClass : int
{
    Ignored = 0,
    Updates = 1,
    Response = 2,
    Reject = 3
};

/// The class of message by its FLDTAG_MSGTYPE (exact comparison); Ignored for a type not
/// in the table, an absent type or a null message.
MessageClass classifyMessage(const transport::IFieldGroup *message);

} // namespace ztg
