#pragma once
// How received message objects become what the host hears: the response of a push, the
// response of a pending request's answer, and the failure text of a reject.
// Pure functions of their arguments (they keep nothing); any thread. The message objects
// and requests stay the caller's; a response is returned with one reference for the
// caller.
#include "IZTGRequest.h"
#include "common/ErrorText.h"
#include "common/Ref.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/responses/Response.h"
#include "transport/IFieldGroup.h"

#include <string>

namespace ztg {

/// A QEL text message (a push's table updates): its text is its response's data.
bool isQelTextMessage(transport::IFieldGroup &message);
/// The text field of a QEL text message; null when it has none.
const char *qelMessageText(transport::IFieldGroup &message);

/// The response of a pushed message, with an empty request id: a QEL text message gives
/// a QelTableUpdatesResponse with the message's connection identifier. Null for every
/// other message (and for null).
Ref<Response> createResponseFromMessage(transport::IFieldGroup *message);

/// The response of request's answer messageObject: only a command answer (CZELQResponse)
/// gives one, typed by the request's command code (any other request's type -1); a
/// price-history request's (a FixRequest carrying a CMarketDataRequest) is a
/// MarketDataSnapshotResponse. An XML protocol's answer (CRTMPResponse) carries its
/// document as the data, unchecked, in a Response of type MarketDataSnapshot for a price
/// history. Null, with error set when the answer's QEL result reports a failure, for an
/// answer that gives no response.
Ref<Response> createResponseForRequest(IZTGRequest *request, ErrorText &error, AFixObject *messageObject);

/// The host's text for a received reject: "Description=<text>" for a QEL command's
/// reject, "Reason=<reason>, Description=<text>" for a market-data reject; "" for any
/// other object (and for null).
std::string getRejectText(AFixObject *messageObject);

} // namespace ztg
