#pragma once
// A QEL command as one MSGTYPE_ZELQREQUEST message: trading session, request id, command
// code and the parameters as a group of name and value pairs, closed by "QID" (the
// request id) and, when the party block is a valid party list, "Parties".
// Fields keep the order in which their names were first set; names are unique without
// regard to letter case (a later setField of the same name replaces the value and keeps
// the first spelling). Threads and ownership: see AFixObject.
#include "protocols/requests/CTradeSessionRequest.h"
#include "protocols/requests/CommandRequest.h"

#include <cstddef>
#include <span>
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

    /// The message build() makes for a request filled with commandId, requestId, the
    /// parameters (all but skipped, in order, their names unique without regard to letter
    /// case) and the party block, made straight from them: no request object to fill and
    /// free. Throws as build() does.
    static OwnedFieldGroup buildFromParameters(transport::IUserSession &connection, int commandId,
                                               const std::string &requestId,
                                               std::span<const CommandRequest::Parameter> parameters,
                                               const CommandRequest::Parameter *skipped, const std::string &parties);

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
    using Field = CommandRequest::Parameter; // a command's parameter becomes a field as it is

    /// Writes the request id, the command and the parameter groups of fields (each with a
    /// name and a value; skipped left out) into message.
    static void fillMessage(transport::IFieldGroup &message, transport::IUserSession &connection,
                            const std::string &commandId, std::span<const Field> fields, const Field *skipped,
                            const std::string &requestId, const std::string &parties);
    static void addParameterGroups(transport::IUserSession &connection, transport::IFieldGroupList &list,
                                   std::span<const Field> fields, const Field *skipped,
                                   const std::string &requestId, const std::string &parties);
    /// A new request id from the connection (see build).
    static std::string newRequestId(transport::IUserSession &connection);
    int findFieldNoCase(const char *name) const;

    std::vector<Field> m_fields; // one vector for names and values: one allocation a message
};

} // namespace ztg
