/*
 * Decodes field groups into plain values, choosing the path by message type. A QEL request is read
 * by decodeSingle, and a batch reads its own common fields and then runs decodeSingle on each
 * embedded request. An XML command goes through expat, whose callbacks fill an XmlCollector that
 * decodeXmlCommand checks before it returns the command. Every refusal passes through refuse, so a
 * caller gets either a whole value or none.
 */
#include "RequestDecoding.h"

#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace ztg::sim {
namespace {

using transport::IFieldGroup;
using transport::IFieldGroupList;
using transport::IFixDefs;

// T cannot be deduced from the arguments, so callers name it. When error is null the reason is
// dropped; on success error is left untouched.
template <class T>
std::optional<T> refuse(std::string *error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

// An absent field and an empty one both come out as "", so callers cannot tell them apart.
std::string textOf(const IFieldGroup &group, const char *tag)
{
    const char *text = group.getString(tag);
    return text ? text : "";
}

bool hasType(const IFieldGroup &message, const char *type) { return textOf(message, IFixDefs::FLDTAG_MSGTYPE) == type; }

// The whole text must be consumed: "12" gives 12, while "12a", " 12", "+12", an empty text and a
// number too large for int give -1. A leading minus is accepted, so "-1" looks the same as a
// failure.
int decimalOrMinusOne(const std::string &text)
{
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

void readParameters(const IFieldGroup &message, DecodedQelRequest &out)
{
    const IFieldGroupList *list = message.getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM);
    // A message without the group list skips the loop and keeps no parameters.
    for (int i = 0; list && i < list->size(); ++i) {
        const IFieldGroup *group = list->get(i);
        if (!group)
            continue;
        DecodedParameter parameter{textOf(*group, IFixDefs::FLDTAG_ZELQPARAMNAME),
                                   textOf(*group, IFixDefs::FLDTAG_ZELQPARAMVALUE)};
        // When a name is repeated, the last value wins in qid or parties, while parameters keeps
        // every occurrence. The values are copied here because the parameter is moved away below.
        if (parameter.name == "QID")
            out.qid = parameter.value;
        else if (parameter.name == "Parties")
            out.parties = parameter.value;
        out.parameters.push_back(std::move(parameter));
    }
    // Read after the loop, so the blocks always match the value that parties ended up with.
    out.partyBlocks = readPartyBlocks(out.parties);
}

DecodedQelRequest readCommonFields(const IFieldGroup &message)
{
    DecodedQelRequest out;
    out.messageType = textOf(message, IFixDefs::FLDTAG_MSGTYPE);
    out.commandCode = decimalOrMinusOne(textOf(message, IFixDefs::FLDTAG_ZELQCOMMANDID));
    out.requestId = textOf(message, IFixDefs::FLDTAG_TESTREQID);
    out.tradingSessionId = textOf(message, IFixDefs::FLDTAG_TRADINGSESSIONID);
    out.tradingSessionSubId = textOf(message, IFixDefs::FLDTAG_TRADINGSESSIONSUBID);
    return out;
}

DecodedQelRequest decodeSingle(const IFieldGroup &message)
{
    DecodedQelRequest out = readCommonFields(message);
    out.continuousFlag = message.getInt(IFixDefs::FLDTAG_ZELQCONTINUOUSFLAG);
    readParameters(message, out);
    return out;
}

// Only the common and batch fields are read from the outer message; parameters belong to the
// children. One unsuitable child refuses the whole batch, and since a child must be a single
// request, batches cannot nest. A list that is present but empty gives a batch without children.
std::optional<DecodedQelRequest> decodeBatch(const IFieldGroup &message, std::string *error)
{
    DecodedQelRequest out = readCommonFields(message);
    out.batchRequestId = textOf(message, IFixDefs::FLDTAG_MDREQID);
    out.batchResponse = message.getInt(IFixDefs::FLDTAG_BATCHREQUEST_BATCHRESPONSE) != 0;
    out.referencedMessageType = textOf(message, IFixDefs::FLDTAG_REFMSGTYPE);
    const IFieldGroupList *embedded = message.getGroupList(IFixDefs::FLDTAG_EMBMSG);
    if (!embedded)
        return refuse<DecodedQelRequest>(error, "A batch without embedded requests");
    for (int i = 0; i < embedded->size(); ++i) {
        const IFieldGroup *child = embedded->get(i);
        if (!child || !hasType(*child, IFixDefs::MSGTYPE_ZELQREQUEST))
            return refuse<DecodedQelRequest>(error, "A batch embeds a message that is not a QEL request");
        out.children.push_back(decodeSingle(*child));
    }
    return out;
}

// What the XML parser collects: the first element; more elements make the document invalid.
struct XmlCollector
{
    // Kept here because the doctype callback receives only the user data but has to stop the
    // parser.
    XML_Parser parser = nullptr;
    DecodedXmlCommand command;
    int elements = 0;
    bool doctype = false;
};

void XMLCALL onStartElement(void *userData, const XML_Char *name, const XML_Char **attributes)
{
    auto &collector = *static_cast<XmlCollector *>(userData);
    // Nested elements count too, so "<a><b/></a>" reaches 2 and is refused later; only the first
    // element's name and attributes are stored.
    if (++collector.elements > 1)
        return;
    collector.command.command = name;
    // Expat passes names and values alternately, ended by a null pointer. The strings live only
    // during the callback, so they are copied.
    for (const XML_Char **pair = attributes; pair[0] && pair[1]; pair += 2)
        collector.command.attributes.push_back({pair[0], pair[1]});
}

// Commands never declare a document type; refusing one keeps entity expansion out.
void XMLCALL onDoctype(void *userData, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    auto &collector = *static_cast<XmlCollector *>(userData);
    collector.doctype = true;
    // XML_FALSE makes the stop final: parsing cannot be resumed and XML_Parse returns an error.
    XML_StopParser(collector.parser, XML_FALSE);
}

// Gives no value for an absent attribute and "" for an empty one. Well-formed XML forbids
// repeating an attribute, so the first match is the only one.
std::optional<std::string> attributeOf(const DecodedXmlCommand &command, const char *name)
{
    for (const DecodedParameter &attribute : command.attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return std::nullopt;
}

struct ParserFreer
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

bool DecodedQelRequest::isBatch() const { return messageType == IFixDefs::MSGTYPE_ZELQREQUESTBATCH; }

std::optional<DecodedQelRequest> decodeQelRequest(const IFieldGroup &message, std::string *error)
{
    if (hasType(message, IFixDefs::MSGTYPE_ZELQREQUEST))
        return decodeSingle(message);
    if (hasType(message, IFixDefs::MSGTYPE_ZELQREQUESTBATCH))
        return decodeBatch(message, error);
    return refuse<DecodedQelRequest>(error, "Not a QEL request: type '" + textOf(message, IFixDefs::FLDTAG_MSGTYPE) + "'");
}

std::optional<DecodedXmlCommand> decodeXmlCommand(const IFieldGroup &message, std::string *error)
{
    if (!hasType(message, IFixDefs::MSGTYPE_ZELQXMLMESSAGE))
        return refuse<DecodedXmlCommand>(error, "Not an XML command message");
    const char *document = message.getString(IFixDefs::FLDTAG_TEXT);
    if (!document)
        return refuse<DecodedXmlCommand>(error, "An XML command message without a document");

    const std::unique_ptr<XML_ParserStruct, ParserFreer> parser(XML_ParserCreate("UTF-8"));
    if (!parser)
        return refuse<DecodedXmlCommand>(error, "No XML parser");
    XmlCollector collector;
    collector.parser = parser.get();
    XML_SetUserData(parser.get(), &collector);
    XML_SetStartElementHandler(parser.get(), onStartElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    // The final 1 marks this as the whole document, so an element left open is an error instead of
    // a wait for more input.
    const XML_Status status = XML_Parse(parser.get(), document, static_cast<int>(std::strlen(document)), 1);
    // Tested before the status, because stopping the parser also makes the status an error and the
    // specific reason would be lost.
    if (collector.doctype)
        return refuse<DecodedXmlCommand>(error, "An XML command must not declare a document type");
    if (status != XML_STATUS_OK)
        return refuse<DecodedXmlCommand>(error, std::string("Not a well-formed XML command: ") +
                                                    XML_ErrorString(XML_GetErrorCode(parser.get())));
    // A well-formed document has at least one element, so this catches those with more.
    if (collector.elements != 1)
        return refuse<DecodedXmlCommand>(error, "An XML command must be exactly one element");

    DecodedXmlCommand &command = collector.command;
    command.commandIdText = textOf(message, IFixDefs::FLDTAG_ZELQCOMMANDID);
    command.requestId = attributeOf(command, "RequestId");
    command.type = attributeOf(command, "Type");
    command.sessionId = attributeOf(command, "SessionId");
    command.parties = attributeOf(command, "Parties");
    // The name is a reference into the collector, so without std::move the command would be
    // copied.
    return std::move(command);
}

} // namespace ztg::sim
