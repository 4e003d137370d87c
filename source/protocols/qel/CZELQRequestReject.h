#pragma once
// A QEL server's refusal of a command (MSGTYPE_ZELQREQUESTREJECT): the text reported for
// it (FLDTAG_TEXT, else the error details), the error details, the reject code and the
// reject's named parameters. Received only: never built.
// Threads and ownership: see AFixObject.
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <map>
#include <string>

namespace ztg {

class CZELQRequestReject final : public AFixObject
{
public:
    int getType() const override { return ZELQRequestRejectClass; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }
    /// False for a null message or another message type; a reject without a parameter
    /// list is accepted.
    bool parse(transport::IFieldGroup *message) override;

    /// Empties the texts and the parameters; the reject code becomes 0.
    void reset();

    const std::string &getText() const { return m_text; }
    const std::string &getErrorDetails() const { return m_errorDetails; }
    const std::string &getRejectedRequestId() const { return m_rejectedRequestId; }
    int getRejectCode() const { return m_rejectCode; }
    const std::map<std::string, std::string> &getParams() const { return m_params; }

private:
    std::string m_errorDetails;
    std::string m_rejectedRequestId;
    std::map<std::string, std::string> m_params;
    int m_rejectCode = 0;
    std::string m_text;
};

} // namespace ztg
