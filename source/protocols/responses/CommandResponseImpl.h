#pragma once
// The answer to a QEL command, with the code of the command answered. Ownership and
// threads: see Response.
#include "protocols/responses/Response.h"

#include <cstdint>

namespace ztg {

class CommandResponseImpl final : public Response
{
public:
    CommandResponseImpl(const char *requestId, ZTGResponseType type, const char *data, uint32_t commandCode)
        : Response(requestId, type, data), m_commandCode(commandCode)
    {
    }

    uint32_t getCommandCode() const { return m_commandCode; }

    bool logCommandCode(uint32_t &code) const override
    {
        code = m_commandCode;
        return true;
    }

private:
    const uint32_t m_commandCode;
};

} // namespace ztg
