/*
 * Collects named fields and turns them into one QEL request message. An instance build makes sure
 * of a request id and then goes through the same static path that serves callers holding only a
 * parameter span, so both give the same layout. That path writes the session, the id and the
 * command code, then the parameter groups. Two routes exist for the groups: filling the library's
 * own list type in place, or making separate groups through the connection for other
 * implementations. The order of the fields is the order on the wire.
 */
#include "protocols/qel/CZQELTradeSessionRequest.h"

#include "common/ExactTypeCast.h"
#include "protocols/orders/PartyBlocks.h"
#include "protocols/messages/TextLookup.h"
#include "transport/FieldGroup.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"

#include <memory>

namespace ztg {
namespace {

using transport::GenericException;
using transport::IFieldGroup;
using transport::IFieldGroupList;
using transport::IFixDefs;
using transport::IUserSession;

// The value of a "QTXT" field that means "unchanged", which the server must not receive.
constexpr const char *kUnchangedTextField = "QTXT";
// Compared with the whole value: "!=" is held back, while "!=1" is sent as ordinary text.
constexpr const char *kUnchangedMarker = "!=";

// Deleter that gives an id string back to the connection that created it. The connection must
// therefore outlive the pointer that uses this deleter.
struct RequestIdReleaser
{
    IUserSession *connection;
    void operator()(char *id) const { connection->releaseRequestID(id); }
};

} // namespace

// Writes both fields even without a session description, as empty strings, so they are present in
// either case.
void CZQELTradeSessionRequest::writeTradingSession(IFieldGroup &message, IUserSession &connection)
{
    const transport::TradingSessionDesc *desc = connection.getTradingSessionDesc();
    message.setString(IFixDefs::FLDTAG_TRADINGSESSIONID, desc ? desc->getID() : "");
    message.setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, desc ? desc->getSubID() : "");
}

std::string CZQELTradeSessionRequest::newRequestId(IUserSession &connection)
{
    // The owner is set up before the check, so an empty but non-null id is also released when the
    // exception is thrown. The returned string is a copy made before the release.
    const std::unique_ptr<char, RequestIdReleaser> id(connection.createRequestID(), RequestIdReleaser{&connection});
    if (!id || !*id)
        throw GenericException("The connection could not create a request id");
    return id.get();
}

// An id that is already set is kept, so building the same request twice sends the same id both
// times.
void CZQELTradeSessionRequest::ensureRequestId(IUserSession &connection)
{
    if (requestId().empty())
        assignRequestId(newRequestId(connection).c_str());
}

OwnedFieldGroup CZQELTradeSessionRequest::build(IUserSession *connection)
{
    if (!connection)
        return nullptr;
    // Must come before the call below: the id has to be stored in this request, where the caller
    // can read it to match the answer. Left to buildFromParameters, a new id would exist only in
    // the message.
    ensureRequestId(*connection);
    return buildFromParameters(*connection, getCommandID(), requestId(), m_fields, nullptr, getParties());
}

OwnedFieldGroup CZQELTradeSessionRequest::buildFromParameters(IUserSession &connection, int commandId,
                                                              const std::string &requestId,
                                                              std::span<const CommandRequest::Parameter> parameters,
                                                              const CommandRequest::Parameter *skipped,
                                                              const std::string &parties)
{
    const std::string commandText = std::to_string(commandId);
    OwnedFieldGroup message = newMessage(connection, IFixDefs::MSGTYPE_ZELQREQUEST);
    writeTradingSession(*message, connection);
    // An id is created only when the caller passed none; otherwise this string stays empty and the
    // caller's id is used in the next line. The caller learns a created id only from the message
    // itself.
    const std::string id = requestId.empty() ? newRequestId(connection) : std::string();
    fillMessage(*message, connection, commandText, parameters, skipped, requestId.empty() ? id : requestId, parties);
    return message;
}

void CZQELTradeSessionRequest::fillMessage(IFieldGroup &message, IUserSession &connection, const std::string &commandId,
                                           std::span<const Field> fields, const Field *skipped,
                                           const std::string &requestId, const std::string &parties)
{
    message.setString(IFixDefs::FLDTAG_TESTREQID, requestId.c_str());
    message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, commandId.c_str());
    if (transport::FieldGroup *ours = exactCast<transport::FieldGroup>(&message)) {
        // Our own message takes a list of our own as it is: nothing to make twice or move.
        auto list = std::make_unique<transport::FieldGroupList>();
        // The list is filled before it is handed over, because the move leaves the local pointer
        // empty.
        addParameterGroups(connection, *list, fields, skipped, requestId, parties);
        ours->setGroupList(std::string_view(IFixDefs::FLDTAG_ZELQNOPARAM), std::move(list));
        return;
    }
    const OwnedFieldGroupList list = newGroupList(connection);
    addParameterGroups(connection, *list, fields, skipped, requestId, parties);
    transport::setGroupListTaking(message, IFixDefs::FLDTAG_ZELQNOPARAM, *list);
}

void CZQELTradeSessionRequest::addParameterGroups(IUserSession &connection, IFieldGroupList &list,
                                                  std::span<const Field> fields, const Field *skipped,
                                                  const std::string &requestId, const std::string &parties)
{
    auto *ourList = exactCast<transport::FieldGroupList>(&list);
    // Both branches write the same two fields; they differ only in who makes the group. The type
    // test is done once, outside the lambda, and not again for each parameter.
    const auto addParameter = [&connection, &list, ourList](const char *name, const char *value) {
        if (ourList) {
            // Filled where it stays: no group of its own to make, move and free.
            transport::FieldGroup &group = ourList->appendGroup();
            group.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name);
            group.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value);
            return;
        }
        const OwnedFieldGroup group = newGroup(connection);
        group->setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name);
        group->setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value);
        transport::addTaking(list, *group);
    };
    bool unchangedMarkerSeen = false;
    for (const Field &field : fields) {
        // Compares addresses, not contents: skipped must point into the span itself, since an
        // equal copy elsewhere would not be left out. Null skips nothing. As this test comes
        // first, a skipped "QTXT" does not count as the first one.
        if (&field == skipped)
            continue;
        // Only the first "QTXT" decides; a later one is always sent.
        if (!unchangedMarkerSeen && field.name == kUnchangedTextField) {
            // Set whatever the value is. After QTXT="abc", a second QTXT="!=" is therefore sent.
            // The name is matched with its letter case, so "qtxt" is not held back.
            unchangedMarkerSeen = true;
            if (field.value == kUnchangedMarker)
                continue;
        }
        addParameter(field.name.c_str(), field.value.c_str());
    }
    addParameter("QID", requestId.c_str());
    if (isValidParties(parties.c_str()))
        addParameter("Parties", parties.c_str());
}

// Gives the position of the first match, or -1 for a null or unknown name; the callers test for a
// negative result before they index.
int CZQELTradeSessionRequest::findFieldNoCase(const char *name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (equalsNoCase(m_fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void CZQELTradeSessionRequest::setField(const char *name, const char *value)
{
    if (!name)
        return;
    const char *text = value ? value : "";
    const int index = findFieldNoCase(name);
    if (index >= 0) {
        // Only the value changes, so the field keeps its place in the message and its first
        // spelling: "Rate" then "RATE" leaves one field named "Rate" with the second value.
        m_fields[static_cast<size_t>(index)].value = text;
        return;
    }
    m_fields.push_back({name, text});
}

// An unknown name and a field stored with an empty value both give "", so the result cannot tell
// them apart.
std::string CZQELTradeSessionRequest::getField(const char *name) const
{
    const int index = findFieldNoCase(name);
    return index >= 0 ? m_fields[static_cast<size_t>(index)].value : std::string();
}

CTradeSessionRequest::FieldMap CZQELTradeSessionRequest::getFields() const
{
    FieldMap fields;
    for (const Field &field : m_fields)
        fields.emplace(field.name, field.value);
    return fields;
}

// The pointer refers to the string inside m_fields. A later setField can make it invalid, either
// by replacing a value or by growing the vector, so copy the text if it must last longer.
const char *CZQELTradeSessionRequest::getFieldName(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_fields.size() ? m_fields[static_cast<size_t>(index)].name.c_str()
                                                                       : nullptr;
}

const char *CZQELTradeSessionRequest::getFieldValue(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_fields.size()
               ? m_fields[static_cast<size_t>(index)].value.c_str()
               : nullptr;
}

} // namespace ztg
