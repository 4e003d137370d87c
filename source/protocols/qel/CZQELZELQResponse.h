#pragma once
// The answer of a QEL server to one command (MSGTYPE_ZELQRESPONSE): the parameter named
// exactly "QEL" is the result text, every other parameter is kept by name.
// Threads and ownership: see AFixObject.
#include "protocols/qel/CZELQResponse.h"

namespace ztg {

class CZQELZELQResponse final : public CZELQResponse
{
public:
    /// False for another message type, without a parameter list, or without a "QEL"
    /// parameter.
    bool parse(transport::IFieldGroup *message) override;
};

} // namespace ztg
