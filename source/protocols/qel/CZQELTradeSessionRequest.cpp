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
constexpr const char *kUnchangedMarker = "!=";

struct RequestIdReleaser
{
    IUserSession *connection;
    void operator()(char *id) const { connection->releaseRequestID(id); }
};

} // namespace

void CZQELTradeSessionRequest::writeTradingSession(IFieldGroup &message, IUserSession &connection)
{
    const transport::TradingSessionDesc *desc = connection.getTradingSessionDesc();
    message.setString(IFixDefs::FLDTAG_TRADINGSESSIONID, desc ? desc->getID() : "");
    message.setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, desc ? desc->getSubID() : "");
}

void CZQELTradeSessionRequest::ensureRequestId(IUserSession &connection)
{
    if (!requestId().empty())
        return;
    const std::unique_ptr<char, RequestIdReleaser> id(connection.createRequestID(), RequestIdReleaser{&connection});
    if (!id || !*id)
        throw GenericException("The connection could not create a request id");
    assignRequestId(id.get());
}

OwnedFieldGroup CZQELTradeSessionRequest::build(IUserSession *connection)
{
    if (!connection)
        return nullptr;
    const std::string commandId = std::to_string(getCommandID());
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_ZELQREQUEST);
    writeTradingSession(*message, *connection);
    ensureRequestId(*connection);
    message->setString(IFixDefs::FLDTAG_TESTREQID, requestId().c_str());
    message->setString(IFixDefs::FLDTAG_ZELQCOMMANDID, commandId.c_str());

    if (transport::FieldGroup *ours = exactCast<transport::FieldGroup>(message.get())) {
        // Our own message takes a list of our own as it is: nothing to make twice or move.
        auto list = std::make_unique<transport::FieldGroupList>();
        addParameterGroups(*connection, *list);
        ours->setGroupList(std::string_view(IFixDefs::FLDTAG_ZELQNOPARAM), std::move(list));
        return message;
    }
    const OwnedFieldGroupList list = newGroupList(*connection);
    addParameterGroups(*connection, *list);
    transport::setGroupListTaking(*message, IFixDefs::FLDTAG_ZELQNOPARAM, *list);
    return message;
}

void CZQELTradeSessionRequest::addParameterGroups(IUserSession &connection, IFieldGroupList &list) const
{
    auto *ourList = exactCast<transport::FieldGroupList>(&list);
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
    for (size_t i = 0; i < m_names.size(); ++i) {
        // Only the first "QTXT" decides; a later one is always sent.
        if (!unchangedMarkerSeen && m_names[i] == kUnchangedTextField) {
            unchangedMarkerSeen = true;
            if (m_values[i] == kUnchangedMarker)
                continue;
        }
        addParameter(m_names[i].c_str(), m_values[i].c_str());
    }
    addParameter("QID", requestId().c_str());
    if (isValidParties(getParties().c_str()))
        addParameter("Parties", getParties().c_str());
}

void CZQELTradeSessionRequest::setField(const char *name, const char *value)
{
    if (!name)
        return;
    const char *text = value ? value : "";
    const int index = findTextNoCase(m_names, name);
    if (index >= 0) {
        m_values[static_cast<size_t>(index)] = text;
        return;
    }
    m_names.emplace_back(name);
    m_values.emplace_back(text);
}

std::string CZQELTradeSessionRequest::getField(const char *name) const
{
    const int index = findTextNoCase(m_names, name);
    return index >= 0 ? m_values[static_cast<size_t>(index)] : std::string();
}

CTradeSessionRequest::FieldMap CZQELTradeSessionRequest::getFields() const
{
    FieldMap fields;
    for (size_t i = 0; i < m_names.size(); ++i)
        fields.emplace(m_names[i], m_values[i]);
    return fields;
}

const char *CZQELTradeSessionRequest::getFieldName(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_names.size() ? m_names[static_cast<size_t>(index)].c_str()
                                                                       : nullptr;
}

const char *CZQELTradeSessionRequest::getFieldValue(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_values.size() ? m_values[static_cast<size_t>(index)].c_str()
                                                                        : nullptr;
}

} // namespace ztg
