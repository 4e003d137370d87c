#pragma once
// A command request for the XML protocols, whose servers know the command by name.
// Same threading and ownership as CommandRequest.
#include "protocols/requests/CommandRequest.h"

#include <string>

namespace ztg {

class RTMPCommandRequest : public CommandRequest
{
public:
    /// Copies the id and the name (null gives "").
    RTMPCommandRequest(const char *requestID, uint32_t commandCode, const char *commandName);

    const char *getCommandName() const { return m_commandName.c_str(); }
    RequestKind kind() const override { return RequestKind::RtmpCommand; }

protected:
    ~RTMPCommandRequest() override = default;

private:
    const std::string m_commandName;
};

} // namespace ztg
