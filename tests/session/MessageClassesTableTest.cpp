// Which received message types the message listener handles as updates, responses or
// rejects, checked in full against a copy of the table written out on its own; every
// other type is ignored.
#include "protocols/FakeTransport.h"
#include "session/MessageClassification.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

using transport::IFixDefs;

// 1 updates, 2 response, 3 reject, 0 ignored.
struct ClassRow
{
    const char *messageType;
    int messageClass;
};

constexpr ClassRow kClasses[] = {
    {IFixDefs::MSGTYPE_QELMESSAGE, 1},
    {IFixDefs::MSGTYPE_ZELQXMLMESSAGE, 1},
    {IFixDefs::MSGTYPE_ZELQRTMPMARKETDATASNAPSHOT, 1},
    {IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH, 1},
    {IFixDefs::MSGTYPE_ZELQREQUESTREJECT, 3},
    {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, 3},
    {IFixDefs::MSGTYPE_ZELQRESPONSE, 2},
    {IFixDefs::MSGTYPE_ZELQRTMPRESPONSE, 2},
    // Every other type the transport knows, and one it does not.
    {IFixDefs::MSGTYPE_MARKETDATAREQUEST, 0},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST, 0},
    {IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS, 0},
    {IFixDefs::MSGTYPE_USERREQUEST, 0},
    {IFixDefs::MSGTYPE_USERRESPONSE, 0},
    {IFixDefs::MSGTYPE_ZELQREQUEST, 0},
    {IFixDefs::MSGTYPE_ZELQREQUESTBATCH, 0},
    {IFixDefs::MSGTYPE_ZELQRESPONSEBATCH, 0},
    {IFixDefs::MSGTYPE_ZELQRTMPOBJECTRESPONSE, 0},
    {"U", 0},
    {"", 0},
};

TEST(MessageClassesTable, EachTypeHasItsClass)
{
    for (const ClassRow &row : kClasses) {
        fake::FakeFieldGroup message;
        message.setString(IFixDefs::FLDTAG_MSGTYPE, row.messageType);
        EXPECT_EQ(static_cast<int>(classifyMessage(&message)), row.messageClass) << "'" << row.messageType << "'";
    }
}

TEST(MessageClassesTable, AMessageWithoutTypeOrNoMessageIsIgnored)
{
    const fake::FakeFieldGroup untyped;
    EXPECT_EQ(classifyMessage(&untyped), MessageClass::Ignored);
    EXPECT_EQ(classifyMessage(nullptr), MessageClass::Ignored);
}

} // namespace
} // namespace ztg
