#include "protocols/messages/ReceivedMessageKinds.h"

#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/responses/CLevel2MarketDataSnapshot.h"
#include "protocols/responses/CMarketDataRequestReject.h"
#include "protocols/qel/CQelMessage.h"
#include "protocols/responses/CResponseBatch.h"
#include "protocols/qel/CZELQRequestReject.h"
#include "protocols/qel/CZQELZELQResponse.h"
#include "protocols/messages/CTradingSessionStatus.h"
#include "protocols/messages/CTradingSessionStatusRequest.h"
#include "protocols/rtmp/CRTMPResponse.h"
#include "transport/IFixDefs.h"

#include <cstring>

namespace ztg {
namespace {

using transport::IFixDefs;

template <class Object>
AFixObject *create()
{
    return new Object();
}

constexpr MessageClass kIgnored = MessageClass::Ignored;
constexpr MessageClass kUpdates = MessageClass::Updates;
constexpr MessageClass kResponse = MessageClass::Response;
constexpr MessageClass kReject = MessageClass::Reject;

// The first kObjectKinds rows are the types fromMessage knows, in its order of comparison
// (a type listed there without a creator is known and gives no object); the rest make no
// object and only carry a class or a request id field.
constexpr std::size_t kObjectKinds = 10;
constexpr ReceivedMessageKind kReceivedMessageKinds[] = {
    {IFixDefs::MSGTYPE_QELMESSAGE, &create<CQelMessage>, kUpdates, nullptr},
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, &create<CLevel2MarketDataSnapshot>, kUpdates, IFixDefs::FLDTAG_MDREQID},
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, &create<CMarketDataRequestReject>, kReject, IFixDefs::FLDTAG_MDREQID},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, &create<CTradingSessionStatus>, kIgnored, IFixDefs::FLDTAG_TRADSESREQID},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, &create<CTradingSessionStatusRequest>, kIgnored,
     IFixDefs::FLDTAG_TRADSESREQID},
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, &create<CMarketDataRequest>, kIgnored, IFixDefs::FLDTAG_MDREQID},
    {IFixDefs::MSGTYPE_ZELQRESPONSE, &create<CZQELZELQResponse>, kResponse, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, &create<CZELQRequestReject>, kReject, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, &create<CResponseBatch>, kIgnored, nullptr},
    {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, &create<CRTMPResponse>, kResponse, IFixDefs::FLDTAG_TESTREQID},

    {IFixDefs::MSGTYPE_ZELQXMLMESSAGE, nullptr, kUpdates, nullptr},
    {IFixDefs::MSGTYPE_ZELQRTMPMARKETDATASNAPSHOT, nullptr, kUpdates, nullptr},
    {IFixDefs::MSGTYPE_ZELQREQUEST, nullptr, kIgnored, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQRTMPOBJECTRESPONSE, nullptr, kIgnored, IFixDefs::FLDTAG_TESTREQID},
    // A batch carries its id in both fields; its echo is looked up by this one.
    {IFixDefs::MSGTYPE_ZELQREQUESTBATCH, nullptr, kIgnored, IFixDefs::FLDTAG_MDREQID},
};
static_assert(kObjectKinds <= std::size(kReceivedMessageKinds));

} // namespace

std::span<const ReceivedMessageKind> receivedMessageKinds()
{
    return std::span<const ReceivedMessageKind>(kReceivedMessageKinds).first(kObjectKinds);
}

const ReceivedMessageKind *findReceivedMessageKind(const char *messageType)
{
    if (!messageType)
        return nullptr;
    for (const ReceivedMessageKind &kind : kReceivedMessageKinds)
        if (std::strcmp(messageType, kind.messageType) == 0)
            return &kind;
    return nullptr;
}

} // namespace ztg
