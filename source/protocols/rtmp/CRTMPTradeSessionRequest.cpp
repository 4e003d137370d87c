/*
 * Collects a command name and its attributes, writes them as one XML element on demand and wraps
 * that text in a message for a session. Changing the command or an attribute empties the kept
 * text. The party block is read through getParties and has no such hook here, so getXml compares
 * it with the copy the text was written with. build goes through getXml and so sends the current
 * state.
 */
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"

#include "transport/IFixDefs.h"

namespace ztg {
namespace {

using transport::IFixDefs;

// Reads the value once, byte by byte, so its own output is not escaped again: A&B gives A&amp;B,
// while a value that already holds A&amp;B gives A&amp;amp;B.
void appendEscaped(std::string &out, const std::string &value)
{
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

void appendAttribute(std::string &out, const std::string &name, const std::string &value)
{
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += "\" ";
}

} // namespace

void CRTMPTradeSessionRequest::setCommand(const char *command)
{
    m_command = command ? command : "";
    m_document.clear();
}

void CRTMPTradeSessionRequest::setRequestID(const char *requestId)
{
    setField("RequestId", requestId);
    assignRequestId(requestId);
}

void CRTMPTradeSessionRequest::setField(const char *name, const char *value)
{
    if (!name)
        return;
    m_attributes[name] = value ? value : "";
    m_document.clear();
}

std::string CRTMPTradeSessionRequest::getField(const char *name) const
{
    if (!name)
        return {};
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? std::string() : found->second;
}

const std::string &CRTMPTradeSessionRequest::getXml()
{
    // A written document starts with "<", so an empty m_document can only mean that it must be
    // written.
    if (!m_document.empty() && m_documentParties == getParties())
        return m_document;
    std::string document = "<";
    document += m_command;
    document += ' ';
    for (const auto &[name, value] : m_attributes)
        appendAttribute(document, name, value);
    appendAttribute(document, "Parties", getParties());
    document += "/>";
    m_document = std::move(document);
    m_documentParties = getParties();
    return m_document;
}

OwnedFieldGroup CRTMPTradeSessionRequest::build(transport::IUserSession *connection)
{
    if (!connection)
        return nullptr;
    OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    message->setString(IFixDefs::FLDTAG_TEXT, getXml().c_str());
    message->setString(IFixDefs::FLDTAG_ZELQCOMMANDID, m_commandIdText.c_str());
    return message;
}

} // namespace ztg
