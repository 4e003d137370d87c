#pragma once
// Base of the answers to QEL commands: the QEL result text, the id of the request
// answered, the referenced message type and the answer's other named parameters.
// Received only: never built. Threads and ownership: see AFixObject.
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <map>
#include <string>

namespace ztg {

class CZELQResponse : public AFixObject
{
public:
    int getType() const override { return ZELQResponseClass; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }

    /// The QEL result text; "" when none.
    const std::string &getText() const { return m_text; }
    const std::string &getResponseRequestId() const { return m_responseRequestId; }
    const std::string &getReferencedMessageType() const { return m_referencedMessageType; }

    /// The value of the parameter of exactly that name; "" when there is none.
    const std::string &getParam(const char *name) const;
    /// Stores value under name, replacing an earlier one; a null value is stored as "".
    /// A null name is ignored.
    void setParam(const char *name, const char *value);
    const std::map<std::string, std::string> &getParams() const { return m_params; }

protected:
    std::string m_text;
    std::string m_responseRequestId;
    std::string m_referencedMessageType;

private:
    std::map<std::string, std::string> m_params;
};

} // namespace ztg
