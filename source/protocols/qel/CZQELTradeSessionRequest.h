#pragma once
// A QEL command as one MSGTYPE_ZELQREQUEST message: trading session, request id, command
// code and the parameters as a group of name and value pairs, closed by "QID" (the
// request id) and, when the party block is a valid party list, "Parties".
// Fields keep the order in which their names were first set; names are unique without
// regard to letter case (a later setField of the same name replaces the value and keeps
// the first spelling). Threads and ownership: see AFixObject.
#include "protocols/requests/CTradeSessionRequest.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ztg {

class CZQELTradeSessionRequest : public CTradeSessionRequest
{
public:
    /// Null for a null connection. Takes a new request id from the connection when the
    /// request has none; throws GenericException when none can be created (the connection
    /// gives null or throws), so a request is never sent without an id.
    OwnedFieldGroup build(transport::IUserSession *connection) override;

    void setField(const char *name, const char *value) override;
    std::string getField(const char *name) const override;
    FieldMap getFields() const override;

    int getFieldCount() const { return static_cast<int>(m_fields.size()); }
    /// Room for count fields, so that filling them grows nothing.
    void reserveFields(std::size_t count) { m_fields.reserve(count); }
    /// Null for an index outside 0 .. count - 1.
    const char *getFieldName(int index) const;
    const char *getFieldValue(int index) const;

protected:
    /// FLDTAG_TRADINGSESSIONID and FLDTAG_TRADINGSESSIONSUBID of the connection's trading
    /// session ("" when none is chosen yet).
    static void writeTradingSession(transport::IFieldGroup &message, transport::IUserSession &connection);
    /// Gives the request a new id from the connection when it has none (see build).
    void ensureRequestId(transport::IUserSession &connection);

private:
    struct Field
    {
        std::string name;
        std::string value;
    };

    void addParameterGroups(transport::IUserSession &connection, transport::IFieldGroupList &list) const;
    int findFieldNoCase(const char *name) const;

    std::vector<Field> m_fields; // one vector for names and values: one allocation a message
};

} // namespace ztg
