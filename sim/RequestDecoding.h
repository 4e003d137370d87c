#pragma once
// The server's reading of the requests the library sends: a QEL request or batch, and an
// XML command of the RTMP protocols, each decoded from the received field group into a
// plain value that the simulator keeps in its message log and tests compare.
// Pure functions of the message (which they do not change): any thread. A message that
// is not of the expected form gives no value and, when error is given, the reason.
#include "PartyBlockReader.h"
#include "transport/IFieldGroup.h"

#include <optional>
#include <string>
#include <vector>

namespace ztg::sim {

struct DecodedParameter
{
    std::string name;
    std::string value;

    bool operator==(const DecodedParameter &) const = default;
};

/// A MSGTYPE_ZELQREQUEST message, or a MSGTYPE_ZELQREQUESTBATCH with its embedded requests.
struct DecodedQelRequest
{
    std::string messageType;
    /// FLDTAG_ZELQCOMMANDID; -1 when absent or not a decimal number.
    int commandCode = -1;
    /// FLDTAG_TESTREQID ("" when absent).
    std::string requestId;
    std::string tradingSessionId;
    std::string tradingSessionSubId;
    /// Every group of FLDTAG_ZELQNOPARAM in order, "QID" and "Parties" included.
    std::vector<DecodedParameter> parameters;
    /// The values of the "QID" and "Parties" groups ("" when absent), and the party
    /// blocks read from the latter (empty when it is absent or not a party list).
    std::string qid;
    std::string parties;
    std::vector<PartyBlock> partyBlocks;
    /// FLDTAG_ZELQCONTINUOUSFLAG of a request inside a batch; 0 when absent.
    int continuousFlag = 0;

    // Batch only.
    /// FLDTAG_MDREQID.
    std::string batchRequestId;
    bool batchResponse = false;
    /// FLDTAG_REFMSGTYPE.
    std::string referencedMessageType;
    /// The embedded requests of FLDTAG_EMBMSG, in order.
    std::vector<DecodedQelRequest> children;

    bool isBatch() const;
};

/// A MSGTYPE_ZELQXMLMESSAGE message: its one-element XML document and command-id text.
struct DecodedXmlCommand
{
    /// The element name.
    std::string command;
    /// FLDTAG_ZELQCOMMANDID ("" when absent).
    std::string commandIdText;
    /// The attributes in document order, "Parties" included.
    std::vector<DecodedParameter> attributes;
    /// The attributes "RequestId", "Type", "SessionId" and "Parties", when present.
    std::optional<std::string> requestId;
    std::optional<std::string> type;
    std::optional<std::string> sessionId;
    std::optional<std::string> parties;
};

std::optional<DecodedQelRequest> decodeQelRequest(const transport::IFieldGroup &message, std::string *error = nullptr);
std::optional<DecodedXmlCommand> decodeXmlCommand(const transport::IFieldGroup &message, std::string *error = nullptr);

} // namespace ztg::sim
