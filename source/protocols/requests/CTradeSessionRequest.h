#pragma once
// Base of the outgoing trade-session requests: the QEL request and batch, and the XML
// command of the RTMP protocols. Holds the party block and the command code besides the
// request id. Filled by one thread, built, then released; no locks (see AFixObject).
#include "protocols/requests/AFixObject.h"
#include "protocols/messages/MessageClassId.h"

#include <map>
#include <string>
#include <utility>

namespace ztg {

class CTradeSessionRequest : public AFixObject
{
public:
    using FieldMap = std::map<std::string, std::string>;

    int getType() const override { return TradeSessionRequestClass; }
    /// Outgoing only: accepts any message and reads nothing.
    bool parse(transport::IFieldGroup *) override { return true; }

    virtual bool isXmlRequest() const { return false; }
    /// Sets a field (QEL) or an attribute (XML); a null name is ignored, a null value is "".
    virtual void setField(const char *name, const char *value) = 0;
    virtual bool isBatch() const { return false; }
    /// A copy of the field's value; "" when there is none of that name.
    virtual std::string getField(const char *name) const = 0;
    virtual FieldMap getFields() const = 0;

    /// A null text changes nothing.
    void setParties(const char *parties);
    void setParties(std::string &&parties) { m_parties = std::move(parties); }
    const std::string &getParties() const { return m_parties; }
    void setCommandID(int commandId) { m_commandId = commandId; }
    int getCommandID() const { return m_commandId; }

private:
    std::string m_parties;
    int m_commandId = -1;
};

} // namespace ztg
