#include "protocols/messages/ReceivedMessageKinds.h"

#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/responses/CMarketDataRequestReject.h"
#include "protocols/qel/CQelMessage.h"
#include "protocols/responses/CResponseBatch.h"
#include "protocols/qel/CZELQRequestReject.h"
#include "protocols/qel/CZQELZELQResponse.h"
#include "transport/IFixDefs.h"

namespace ztg {
namespace {

using transport::IFixDefs;

template <class Object>
AFixObject *create()
{
    return new Object();
}

// A type listed without a creator is known and gives no object.
constexpr ReceivedMessageKind kReceivedMessageKinds[] = {
    {IFixDefs::MSGTYPE_QELMESSAGE, &create<CQelMessage>},
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, nullptr},
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, &create<CMarketDataRequestReject>},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, nullptr},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, nullptr},
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, &create<CMarketDataRequest>},
    {IFixDefs::MSGTYPE_ZELQRESPONSE, &create<CZQELZELQResponse>},
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, &create<CZELQRequestReject>},
    {IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, &create<CResponseBatch>},
};

constexpr RequestIdField kRequestIdFields[] = {
    {IFixDefs::MSGTYPE_ZELQREQUEST, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQRESPONSE, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_ZELQRTMPOBJECTRESPONSE, IFixDefs::FLDTAG_TESTREQID},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, IFixDefs::FLDTAG_TRADSESREQID},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, IFixDefs::FLDTAG_TRADSESREQID},
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, IFixDefs::FLDTAG_MDREQID},
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, IFixDefs::FLDTAG_MDREQID},
    // A batch carries its id in both fields; its echo is looked up by this one.
    {IFixDefs::MSGTYPE_ZELQREQUESTBATCH, IFixDefs::FLDTAG_MDREQID},
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, IFixDefs::FLDTAG_MDREQID},
};

} // namespace

std::span<const ReceivedMessageKind> receivedMessageKinds() { return kReceivedMessageKinds; }
std::span<const RequestIdField> requestIdFields() { return kRequestIdFields; }

} // namespace ztg
