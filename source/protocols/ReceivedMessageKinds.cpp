/*
 * Holds two constant tables keyed by message type: one gives the function that makes the object
 * for a received message, the other the field that carries a request's id. Callers get them as
 * spans and do the lookup themselves. A type can stand in one table and not in the other.
 */
#include "protocols/ReceivedMessageKinds.h"

#include "protocols/CMarketDataRequest.h"
#include "protocols/CMarketDataRequestReject.h"
#include "protocols/CQelMessage.h"
#include "protocols/CResponseBatch.h"
#include "protocols/CZELQRequestReject.h"
#include "protocols/CZQELZELQResponse.h"
#include "transport/IFixDefs.h"

namespace ztg {
namespace {

using transport::IFixDefs;

// Gives each class a plain function of one signature, so that its address fits a constexpr table.
// Object must derive from AFixObject for the return to compile.
template <class Object>
AFixObject *create()
{
    return new Object();
}

// The snapshot and trading-session classes join this table as they
// are added to the library; until then their types give no object.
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

// The id field depends on the type, and three different tags occur here. The QEL message and the
// response batch have no row, so a lookup must cope with finding nothing.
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

// The span views an array of static storage and stays valid after the return. A row's function can
// be null, so test it before calling.
std::span<const ReceivedMessageKind> receivedMessageKinds() { return kReceivedMessageKinds; }
std::span<const RequestIdField> requestIdFields() { return kRequestIdFields; }

} // namespace ztg
