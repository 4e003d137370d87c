#pragma once
// A command of the XML protocols, sent as one MSGTYPE_ZELQXMLMESSAGE message whose
// FLDTAG_TEXT is a one-element document: <Command Name="value" ... Parties="block" />,
// the attributes in byte order of their names and "Parties" always last. Values are
// written with the escapes &amp; &lt; &gt; &quot;, so no value can end its attribute or
// the element. The request id travels as the attribute "RequestId"; the message itself
// carries only the document and the command-id text (FLDTAG_ZELQCOMMANDID).
// The document is written on first demand and kept until the command, an attribute or
// the party block changes. Threads: see AFixObject.
#include "protocols/requests/CTradeSessionRequest.h"

#include <string>

namespace ztg {

class CRTMPTradeSessionRequest : public CTradeSessionRequest
{
public:
    /// Null for a null connection; throws GenericException when the factory makes no message.
    OwnedFieldGroup build(transport::IUserSession *connection) override;
    bool isXmlRequest() const override { return true; }

    /// Stores the attribute (names compare exactly), replacing an earlier value of that
    /// name; a null name is ignored, a null value is "".
    void setField(const char *name, const char *value) override;
    std::string getField(const char *name) const override;
    FieldMap getFields() const override { return m_attributes; }

    /// Null gives "".
    void setCommand(const char *command);
    const std::string &getCommand() const { return m_command; }
    /// The FLDTAG_ZELQCOMMANDID text, "Send" until set; null gives "".
    void setCommandIDText(const char *text) { m_commandIdText = text ? text : ""; }
    const std::string &getCommandIDText() const { return m_commandIdText; }
    /// Sets the attribute "RequestId" and the object's request id to the text (null gives "").
    void setRequestID(const char *requestId);

    /// The document (see above).
    const std::string &getXml();

private:
    std::string m_command;
    std::string m_commandIdText = "Send";
    FieldMap m_attributes;
    std::string m_document; // empty until asked for; emptied by every change
    std::string m_documentParties; // the party block m_document was written with
};

/// The price-history request of the XML protocols, sent over the chart connection; the
/// sending side tells it apart by its class id.
class CRTMPChartSessionRequest final : public CRTMPTradeSessionRequest
{
public:
    int getType() const override { return RTMPChartSessionRequestClass; }
};

} // namespace ztg
