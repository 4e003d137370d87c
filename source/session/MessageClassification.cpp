#include "session/MessageClassification.h"

#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {
namespace {

using transport::IFixDefs;

struct MessageTypeClass
{
    const char *messageType;
    MessageClass messageClass;
};

// In the order of comparison; the first match decides.
constexpr MessageTypeClass kMessageClasses[] = {
    {IFixDefs::MSGTYPE_QELMESSAGE, MessageClass::Updates},
    {IFixDefs::MSGTYPE_ZELQXMLMESSAGE, MessageClass::Updates},
    {IFixDefs::MSGTYPE_ZELQRTMPMARKETDATASNAPSHOT, MessageClass::Updates},
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, MessageClass::Updates},
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, MessageClass::Reject},
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, MessageClass::Reject},
    {IFixDefs::MSGTYPE_ZELQRESPONSE, MessageClass::Response},
    {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, MessageClass::Response},
};

} // namespace

MessageClass classifyMessage(const transport::IFieldGroup *message)
{
    const char *type = message ? message->getString(IFixDefs::FLDTAG_MSGTYPE) : nullptr;
    if (!type)
        return MessageClass::Ignored;
    for (const MessageTypeClass &entry : kMessageClasses)
        if (std::strcmp(type, entry.messageType) == 0)
            return entry.messageClass;
    return MessageClass::Ignored;
}

} // namespace ztg
