/*
 * Sorts a message by one table lookup; a null message becomes a null type, so one missing-row test
 * covers both.
 */
#include "session/MessageClassification.h"

#include "transport/IFixDefs.h"

namespace ztg {

MessageClass classifyMessage(const transport::IFieldGroup *message)
{
    const char *type = message ? message->getString(transport::IFixDefs::FLDTAG_MSGTYPE) : nullptr;
    const ReceivedMessageKind *kind = findReceivedMessageKind(type);
    return kind ? kind->messageClass : MessageClass::Ignored;
}

} // namespace ztg
