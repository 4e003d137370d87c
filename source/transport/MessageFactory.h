#pragma once
// The process-wide IMessageFactory: stateless, so one instance serves every connection
// and thread.
#include "transport/IMessageFactory.h"

namespace ztg::transport {

class MessageFactory final : public IMessageFactory
{
public:
    static MessageFactory &instance();

    IFieldGroup *createMessage(const char *sessionId, const char *messageType) override;
    IFieldGroup *createFieldGroup() override;
    IFieldGroupList *createFieldGroupList() override;
};

} // namespace ztg::transport
