#pragma once
// Request encoding: the one place where a request becomes the transport message of its
// protocol, built for the trading connection whatever connection then sends it.
//   RTMPCommandRequest  -> an XML command (RequestId, Type="MSG", SessionId; the
//                          request's parameters and children are not sent);
//   CommandRequest      -> a QEL request, or a QEL batch of its leaves in depth-first
//                          order, all with the root's command code, in a CZELQCommand;
//   RTMPInitRequest     -> the XML session start (SessionId only);
//   FixRequest          -> what its message object builds.
// Every QEL request message carries the party block of PartyLiaison, with the value of
// the request's parameter named exactly "Parties"; that parameter is read, not removed,
// so encoding a request again gives the same message.
// Threads: any thread; a request is only read. No state is kept between calls.
#include "common/ErrorText.h"
#include "common/Ref.h"
#include "protocols/requests/BaseRequest.h"
#include "protocols/requests/CTradeSessionRequestBatch.h"
#include "protocols/requests/OwnedFieldGroup.h"
#include "transport/IUserSession.h"

#include <string>

namespace ztg {

/// The application name of every party block.
inline constexpr const char *kPartyApplicationName = "Korvane";

/// The message of request, owned by the caller; null when there is none to send: a null
/// request or connection, a request of another class, a party value that a party block
/// cannot carry, or a failure of the transport while building (GenericException, also
/// when no request id could be created). Then every object made on the way is released
/// and error receives the reason. Other exceptions pass on.
OwnedFieldGroup sendRequestMessage(BaseRequest *request, transport::IUserSession *connection,
                                   ErrorText &error);

/// The QEL message object of request (one reference, for the caller): a
/// CTradeSessionRequestBatch when the request has children. Null, with the reason in
/// error, when a party value in the tree is refused.
Ref<CZQELTradeSessionRequest> buildQelRequestMessage(IZTGRequest *request, int commandCode,
                                                     ErrorText &error);

/// Adds the messages of request's leaves to batch, depth first, each with commandCode.
/// False, with the reason in error, when a party value is refused.
bool addChildRequestMessages(CTradeSessionRequestBatch *batch, IZTGRequest *request, int commandCode,
                             ErrorText &error);

} // namespace ztg
