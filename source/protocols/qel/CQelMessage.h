#pragma once
// A QEL text message: the pushed table updates of a QEL server (MSGTYPE_QELMESSAGE).
// Received only: never built. Threads and ownership: see AFixObject.
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <string>

namespace ztg {

class CQelMessage final : public AFixObject
{
public:
    int getType() const override { return QelMessageClass; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }
    /// Takes FLDTAG_TEXT (absent gives ""). False only for a null message.
    bool parse(transport::IFieldGroup *message) override;

    const std::string &getText() const { return m_text; }
    /// Null gives "".
    void setText(const char *text) { m_text = text ? text : ""; }
    void clear() { m_text.clear(); }

private:
    std::string m_text;
};

} // namespace ztg
