/*
 * Turns a request object into the message that goes over the connection. sendRequestMessage is the
 * entry point; it transmits nothing itself, but picks a builder by the request's kind and returns
 * the finished message. A single command normally goes straight from its parameters to a message,
 * while a command with children becomes a batch object filled by buildQelRequestMessage and
 * addChildRequestMessages, which call each other. A refused party value or a transport exception
 * ends in a null result with the reason in error.
 */
#include "protocols/messages/RequestEncoding.h"

#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/qel/CZELQCommand.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/orders/PartyLiaison.h"
#include "protocols/rtmp/RTMPCommandRequest.h"
#include "protocols/rtmp/RTMPInitRequest.h"
#include "protocols/messages/TextLookup.h"
#include "transport/GenericException.h"

namespace ztg {
namespace {

using transport::IUserSession;

constexpr const char *kPartiesParameter = "Parties";

// The parameter named exactly "Parties", or null.
const CommandRequest::Parameter *findPartiesParameter(const CommandRequest &request)
{
    for (const CommandRequest::Parameter &parameter : request.getParams()) {
        // Letter case matters here: a parameter named "parties" is not found and travels as an
        // ordinary field.
        if (parameter.name == kPartiesParameter)
            return &parameter;
    }
    return nullptr;
}

// The party block of a request whose "Parties" parameter is parties (or none); false
// when the party value is refused.
bool makePartyBlock(const CommandRequest::Parameter *parties, const std::string &requestId, std::string &block,
                    ErrorText &error)
{
    // A missing parameter and an empty value are treated alike: both skip the check and still
    // produce a party block, built from "".
    const char *partyValue = parties ? parties->value.c_str() : "";
    if (*partyValue && !PartyLiaison::isAcceptedPartyValue(partyValue)) {
        error = "The party value of request '" + requestId +
                "' holds a blank, ',', '[', ']' or a control character, which a party block cannot carry";
        return false;
    }
    block = PartyLiaison(kPartyApplicationName).buildParties(partyValue);
    return true;
}

// Whether two parameters other than skipped have names equal without regard to letter
// case: the message holds such names as one field.
bool hasNamesAlikeButForCase(const CommandRequest &command, const CommandRequest::Parameter *skipped)
{
    const std::vector<CommandRequest::Parameter> &parameters = command.getParams();
    for (size_t i = 0; i < parameters.size(); ++i) {
        for (size_t j = i + 1; j < parameters.size(); ++j) {
            // skipped is compared by address, so only that one parameter is exempt; with a null
            // skipped, all take part. "Rate" and "RATE" in one request give true.
            if (&parameters[i] != skipped && &parameters[j] != skipped &&
                equalsNoCase(parameters[i].name, parameters[j].name))
                return true;
        }
    }
    return false;
}

// Party block and fields of one QEL message; false when the party value is refused.
bool fillQelMessage(CZQELTradeSessionRequest &message, IZTGRequest &request, ErrorText &error)
{
    // A request that is not a command has no parameters to copy; its message gets only the party
    // block for an empty value.
    const CommandRequest *command = asCommand(&request);
    const CommandRequest::Parameter *parties = command ? findPartiesParameter(*command) : nullptr;
    std::string block;
    if (!makePartyBlock(parties, message.requestId(), block, error))
        return false;
    message.setParties(std::move(block));
    if (command) {
        message.reserveFields(command->getParams().size());
        for (const CommandRequest::Parameter &parameter : command->getParams()) {
            // The parameter that went into the party block must not appear again as a field.
            if (&parameter != parties)
                message.setField(parameter.name.c_str(), parameter.value.c_str());
        }
    }
    return true;
}

OwnedFieldGroup buildRtmpCommand(RTMPCommandRequest &request, IUserSession &connection)
{
    const Ref<CRTMPTradeSessionRequest> message = makeRef<CRTMPTradeSessionRequest>();
    message->setCommand(request.getCommandName());
    message->setRequestID(request.getRequestID());
    message->setField("Type", "MSG");
    message->setField("SessionId", connection.getSessionID());
    return message->build(&connection);
}

OwnedFieldGroup buildQelCommand(CommandRequest &request, IUserSession &connection, ErrorText &error)
{
    // A single command's message is made from its own parameters; a batch's, and one
    // whose names need merging, through the message objects.
    const CommandRequest::Parameter *parties = findPartiesParameter(request);
    // The direct route writes the parameters as they are and knows no children, so it is taken
    // only when neither batching nor merging of names is needed.
    if (request.getChildrenCount() == 0 && !hasNamesAlikeButForCase(request, parties)) {
        const std::string requestId = request.getRequestID();
        std::string block;
        if (!makePartyBlock(parties, requestId, block, error))
            return nullptr;
        return CZQELTradeSessionRequest::buildFromParameters(connection, static_cast<int>(request.getCommandCode()),
                                                             requestId, request.getParams(), parties, block);
    }
    const Ref<CZQELTradeSessionRequest> message =
        buildQelRequestMessage(&request, static_cast<int>(request.getCommandCode()), error);
    // error already holds the reason, set where the party value of the request or of one of its
    // children was refused.
    if (!message)
        return nullptr;
    const Ref<CZELQCommand> envelope = makeRef<CZELQCommand>();
    envelope->setRequest(message.get());
    return envelope->build(&connection);
}

OwnedFieldGroup buildRtmpInit(RTMPInitRequest &request, IUserSession &connection)
{
    const Ref<CRTMPTradeSessionRequest> message = makeRef<CRTMPTradeSessionRequest>();
    message->setCommand(request.getMessageName());
    message->setField("SessionId", connection.getSessionID());
    return message->build(&connection);
}

OwnedFieldGroup buildCarriedMessage(FixRequest &request, IUserSession &connection)
{
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(request.getMessage());
    return message ? message->build(&connection) : nullptr;
}

OwnedFieldGroup buildByKind(BaseRequest &request, IUserSession &connection, ErrorText &error)
{
    // The casts are unchecked and rely on kind() matching the object's real class. A new kind
    // needs its own case here, or it ends in the error below.
    switch (request.kind()) {
    case RequestKind::RtmpCommand: return buildRtmpCommand(static_cast<RTMPCommandRequest &>(request), connection);
    case RequestKind::Command: return buildQelCommand(static_cast<CommandRequest &>(request), connection, error);
    case RequestKind::RtmpInit: return buildRtmpInit(static_cast<RTMPInitRequest &>(request), connection);
    case RequestKind::CarriedMessage: return buildCarriedMessage(static_cast<FixRequest &>(request), connection);
    case RequestKind::Other: break;
    }
    error = "The request is of no kind that has a message";
    return nullptr;
}

} // namespace

OwnedFieldGroup sendRequestMessage(BaseRequest *request, IUserSession *connection, ErrorText &error)
{
    if (!request || !connection) {
        error = "No request or no connection to build it for";
        return nullptr;
    }
    try {
        // Only the transport's GenericException is turned into an error text; other exceptions
        // pass on to the caller.
        return buildByKind(*request, *connection, error);
    } catch (const transport::GenericException &e) {
        error = std::string("The transport failed while building request '") + request->getRequestID() + "': " +
                e.getMessage();
        return nullptr;
    }
}

Ref<CZQELTradeSessionRequest> buildQelRequestMessage(IZTGRequest *request, int commandCode, ErrorText &error)
{
    if (!request)
        return nullptr;
    // Both references point to the same object for a request with children. batch keeps the
    // derived type for the calls below, and a null batch marks the single-message case.
    Ref<CTradeSessionRequestBatch> batch;
    Ref<CZQELTradeSessionRequest> message;
    if (request->getChildrenCount() != 0) {
        batch = makeRef<CTradeSessionRequestBatch>();
        message = batch;
    } else {
        message = makeRef<CZQELTradeSessionRequest>();
    }
    message->setCommandID(commandCode);
    // Has to precede fillQelMessage, which quotes the message's request id when it refuses a party
    // value.
    message->assignRequestId(request->getRequestID());
    if (!fillQelMessage(*message, *request, error))
        return nullptr;
    if (batch) {
        batch->setBatchResponse(false);
        if (!addChildRequestMessages(batch.get(), request, commandCode, error))
            return nullptr;
    }
    return message;
}

// Adds the requests below request to the batch as one flat list, depth first. With children A, a
// group of B and C, and D, the batch receives A, B, C, D; the group itself gets no message. On
// false the batch may already hold earlier children, and buildQelRequestMessage then drops it
// whole.
bool addChildRequestMessages(CTradeSessionRequestBatch *batch, IZTGRequest *request, int commandCode,
                             ErrorText &error)
{
    if (!batch || !request)
        return false;
    const int count = request->getChildrenCount();
    for (int i = 0; i < count; ++i) {
        const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(i));
        // A null child is passed over and does not fail the batch.
        if (!child)
            continue;
        if (child->getChildrenCount() != 0) {
            if (!addChildRequestMessages(batch, child.get(), commandCode, error))
                return false;
            continue;
        }
        // The child has no children at this point, so this call makes a single message and the
        // recursion ends. It gets the same command code as the top request.
        const Ref<CZQELTradeSessionRequest> message = buildQelRequestMessage(child.get(), commandCode, error);
        if (!message)
            return false;
        batch->addRequest(message.get());
    }
    return true;
}

} // namespace ztg
