#pragma once
// The answer of an XML-protocol server to one command or price history
// (MSGTYPE_ZELQRTMPRESPONSE): the request id in FLDTAG_TESTREQID and the answer's XML
// document in FLDTAG_TEXT, kept as the response text. No QEL result line is read.
// Received only: never built. Threads and ownership: see AFixObject.
#include "protocols/qel/CZELQResponse.h"

namespace ztg {

class CRTMPResponse final : public CZELQResponse
{
public:
    /// False for another message type; an absent document reads as "".
    bool parse(transport::IFieldGroup *message) override;
};

} // namespace ztg
