// Which object each received message type becomes, checked in full against a copy of
// the table written out on its own: the types in their order of comparison and the class
// of the object each creates (none for the classes the library does not hold).
#include "protocols/messages/ReceivedMessageKinds.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

using transport::IFixDefs;

constexpr int kNoObject = -1;

struct KindRow
{
    const char *messageType;
    int classId; // of the object created, kNoObject where no class is held
};

constexpr KindRow kKinds[] = {
    {IFixDefs::MSGTYPE_QELMESSAGE, 6},                     // CQelMessage
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, 16}, // CLevel2MarketDataSnapshot
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, 2},        // CMarketDataRequestReject
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, 3},           // CTradingSessionStatus
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, 4},    // CTradingSessionStatusRequest
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, 0},              // CMarketDataRequest
    {IFixDefs::MSGTYPE_ZELQRESPONSE, 8},                   // CZQELZELQResponse
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, 9},              // CZELQRequestReject
    {IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, 11},             // CResponseBatch
    {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, 8},               // CRTMPResponse
};

TEST(ReceivedMessageKindsTable, EachTypeInItsPlaceCreatesItsClass)
{
    const std::span<const ReceivedMessageKind> kinds = receivedMessageKinds();
    ASSERT_EQ(kinds.size(), std::size(kKinds));
    for (std::size_t row = 0; row < kinds.size(); ++row) {
        EXPECT_EQ(std::string(kinds[row].messageType), kKinds[row].messageType) << "row " << row;
        int classId = kNoObject;
        if (kinds[row].create) {
            const Ref<AFixObject> object = Ref<AFixObject>::adopt(kinds[row].create());
            classId = object->getType();
        }
        EXPECT_EQ(classId, kKinds[row].classId) << kKinds[row].messageType;
    }
}

} // namespace
} // namespace ztg
