#pragma once
// A batch of embedded answers (MSGTYPE_ZELQRESPONSEBATCH): the message object of each
// embedded message that the library knows, in order. Received only: never built.
// Ownership: the batch holds one reference on each object and gives them back when it is
// destroyed. Threads: see AFixObject.
#include "common/Ref.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <vector>

namespace ztg {

class CResponseBatch final : public AFixObject
{
public:
    int getType() const override { return ResponseBatchClass; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }
    /// False without an FLDTAG_EMBMSG list; embedded messages that give no object are
    /// skipped. An empty list is accepted.
    bool parse(transport::IFieldGroup *message) override;

    const std::vector<Ref<AFixObject>> &getMessages() const { return m_messages; }

private:
    std::vector<Ref<AFixObject>> m_messages;
};

} // namespace ztg
