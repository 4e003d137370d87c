/*
 * Chooses a response class from the wire type of a message and, for an answer, from the request it
 * belongs to. Pushes go through createResponseFromMessage, which needs no request; answers go
 * through createResponseForRequest, which settles price histories first, then checks the QEL
 * result line, then builds a command or plain response. Rejects become text only, through
 * getRejectText. Texts are passed on as pointers, and the response copies them.
 */
#include "protocols/responses/ResponseCreation.h"

#include "common/ExactTypeCast.h"
#include "common/MessageCatalogue.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/responses/CLevel2MarketDataSnapshot.h"
#include "protocols/responses/CMarketDataRequestReject.h"
#include "protocols/responses/Level2MarketDataSnapshotResponse.h"
#include "protocols/qel/CQelMessage.h"
#include "protocols/qel/CZELQRequestReject.h"
#include "protocols/qel/CZELQResponse.h"
#include "protocols/qel/CZQELZELQResponse.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/CommandResponseImpl.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/responses/MarketDataRejectReasonTexts.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"
#include "protocols/qel/QelResultCheck.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/rtmp/CRTMPResponse.h"
#include "protocols/responses/CommandCodeMappings.h"
#include "transport/CUTCTimestamp.h"
#include "transport/IFixDefs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace ztg {
namespace {

/// A command code that is "not set" (all bits one).
constexpr uint32_t kNoCommandCode = UINT32_MAX;

// A request for which ownRequest gives null gets type -1, so it skips the price-history branches
// but can still receive a plain response.
ZTGResponseType responseTypeOf(IZTGRequest *request)
{
    const BaseRequest *own = ownRequest(request);
    return own ? own->responseType() : kResponseTypeUnknown;
}

/// The answer to a price-history request, with the fields of the answer's parameters;
/// null for a request that carries no price-history message.
Ref<Response> marketDataSnapshotResponse(FixRequest &request, const CZELQResponse &answer)
{
    using transport::IFixDefs;
    // adopt takes over the reference that getMessage returns; message must stay in scope as long
    // as history is used, since history is only a pointer into it.
    const Ref<AFixObject> message = Ref<AFixObject>::adopt(request.getMessage());
    const auto *history = dynamic_cast<const CMarketDataRequest *>(message.get());
    if (!history)
        return nullptr;
    MarketDataSnapshotResponse::LastMinute lastMinute;
    lastMinute.time = transport::CUTCTimestamp(answer.getParam(IFixDefs::FLDTAG_LAST_MINUTE).c_str()).toVariantTime();
    // An empty or non-numeric text gives a volume of 0.
    lastMinute.volume =
        static_cast<int32_t>(std::strtol(answer.getParam(IFixDefs::FLDTAG_LAST_MINUTE_VOLUME).c_str(), nullptr, 10));
    // The symbol comes from the answer's parameters, but the interval is taken from the request's
    // own message.
    return makeRef<MarketDataSnapshotResponse>(request.getRequestID(), answer.getText().c_str(), lastMinute,
                                               answer.getParam(IFixDefs::FLDTAG_SYMBOL).c_str(),
                                               static_cast<uint32_t>(history->getTimingInterval()));
}

std::string marketDataRejectText(const CMarketDataRequestReject &reject)
{
    // The index comes from the server, so it is range-checked: 1 gives 'duplicate MDReqID', while
    // -1 or 7 gives an empty reason and the description is still reported.
    const int reason = reject.getReason();
    const char *reasonText =
        reason >= 0 && reason < static_cast<int>(std::size(kMarketDataRejectReasonTexts))
            ? kMarketDataRejectReasonTexts[reason]
            : "";
    const char *description = reject.getText().empty() ? kNoDataFromServer : reject.getText().c_str();
    return formatReasonDescription(reasonText, description);
}

} // namespace

bool isQelTextMessage(transport::IFieldGroup &message)
{
    // A message without a type field gives false; the null test must come before strcmp.
    const char *type = message.getString(transport::IFixDefs::FLDTAG_MSGTYPE);
    return type && std::strcmp(type, transport::IFixDefs::MSGTYPE_QELMESSAGE) == 0;
}

const char *qelMessageText(transport::IFieldGroup &message)
{
    return message.getString(transport::IFixDefs::FLDTAG_TEXT);
}

Ref<Response> createResponseFromMessage(transport::IFieldGroup *message)
{
    if (!message)
        return nullptr;
    // A push's text goes straight into its response: reading it into a message object
    // first would copy every push once more.
    if (isQelTextMessage(*message))
        return makeRef<QelTableUpdatesResponse>(qelMessageText(*message), message->getSessionID());
    // A decoded message's class is its wire type: the casts here and below read that type.
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(message));
    if (auto *qel = dynamic_cast<CQelMessage *>(object.get()))
        return makeRef<QelTableUpdatesResponse>(qel->getText().c_str(), message->getSessionID());
    // share adds a reference for the response, because object gives up its own when this function
    // returns.
    if (auto *level2 = dynamic_cast<CLevel2MarketDataSnapshot *>(object.get()))
        return makeRef<Level2MarketDataSnapshotResponse>(Ref<CLevel2MarketDataSnapshot>::share(level2));
    return nullptr;
}

Ref<Response> createResponseForRequest(IZTGRequest *request, ErrorText &error, AFixObject *messageObject)
{
    // Known by the class alone: a QEL answer nearly always, an XML one otherwise.
    auto *answer = castExpecting<CZELQResponse, CZQELZELQResponse>(messageObject);
    // Error is left untouched here, so a null result with no error set means that the message was
    // no command answer or that there was no request.
    if (!answer || !request)
        return nullptr;
    const ZTGResponseType type = responseTypeOf(request);
    const bool xmlAnswer = exactCast<CRTMPResponse>(answer) != nullptr;
    // The price-history reader gets the whole XML document as data, so no last-minute fields or
    // symbol are extracted.
    if (type == MarketDataSnapshot && xmlAnswer)
        return makeRef<Response>(request->getRequestID(), type, answer->getText().c_str());
    // Returns before checkQelResult, so a price history never sets error, even when the result is
    // null.
    if (type == MarketDataSnapshot)
        return marketDataSnapshotResponse(*asCarried(request), *answer);
    // An XML document carries no QEL result line to check.
    if (!xmlAnswer && !checkQelResult(answer->getText(), error))
        return nullptr;
    // A command whose code is all ones falls through to the plain Response below, so a
    // CommandResponseImpl never reports the "not set" value as a real code.
    const CommandRequest *command = asCommand(request);
    if (command && command->getCommandCode() != kNoCommandCode)
        return makeRef<CommandResponseImpl>(request->getRequestID(), type, answer->getText().c_str(),
                                            command->getCommandCode());
    return makeRef<Response>(request->getRequestID(), type, answer->getText().c_str());
}

std::string getRejectText(AFixObject *messageObject)
{
    // dynamic_cast of a null pointer gives null, so a null object passes both tests and ends at
    // the empty text.
    if (auto *reject = dynamic_cast<CZELQRequestReject *>(messageObject))
        return formatDescription(reject->getText().c_str());
    if (auto *reject = dynamic_cast<CMarketDataRequestReject *>(messageObject))
        return marketDataRejectText(*reject);
    return "";
}

} // namespace ztg
