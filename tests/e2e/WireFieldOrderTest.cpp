// The fields of a command and of a batch arrive at the server in the protocol's order,
// byte for byte: the frame the server decoded is encoded again and compared with the
// frame of the message written out field by field.
#include "e2e/RequestRoadEndToEnd.h"
#include "protocols/requests/CommandRequest.h"
#include "transport/FrameCodec.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using transport::FieldGroup;
using transport::FieldGroupList;
using transport::IFixDefs;

class WireFieldOrderTest : public RequestRoadEndToEnd
{
protected:
    /// The first message the server received with that request id.
    std::optional<sim::SimLoggedMessage> received(const std::string &requestId)
    {
        return firstReceived([&](const sim::SimLoggedMessage &message) { return message.requestId == requestId; });
    }

    static FieldGroup parameter(const char *name, const char *value)
    {
        FieldGroup group;
        group.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name);
        group.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value);
        return group;
    }

    /// The party block of alice's login, sent with every command.
    static constexpr const char *kParties = "[firm.test,C,13,Korvane,4]";

    /// A command as the protocol lays it out: type, trading session, id, command, then
    /// the parameters in the order set, the request id as "QID" and the party block last.
    FieldGroup command(const char *requestId, const char *code,
                       std::initializer_list<std::pair<const char *, const char *>> params)
    {
        FieldGroup message;
        message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
        message.setString(IFixDefs::FLDTAG_TRADINGSESSIONID, "ZELQ-D");
        message.setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, "Demo");
        message.setString(IFixDefs::FLDTAG_TESTREQID, requestId);
        message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, code);
        FieldGroupList list;
        for (const auto &[name, value] : params) {
            const FieldGroup group = parameter(name, value);
            list.add(&group);
        }
        const FieldGroup qid = parameter("QID", requestId);
        list.add(&qid);
        const FieldGroup parties = parameter("Parties", kParties);
        list.add(&parties);
        message.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, &list);
        return message;
    }
};

TEST_F(WireFieldOrderTest, ACommandArrivesInTheProtocolsFieldOrder)
{
    auto request = makeRef<CommandRequest>("W1", 19);
    request->setParam("OrderID", "O-7");
    request->setParam("AcctID", "A-1");
    session->sendRequest(request.get());
    const std::optional<sim::SimLoggedMessage> logged = received("W1");
    ASSERT_TRUE(logged && logged->message);
    const FieldGroup expected = command("W1", "19", {{"OrderID", "O-7"}, {"AcctID", "A-1"}});
    EXPECT_EQ(logged->fields, sim::SimMessageLog::render(expected));
    EXPECT_EQ(frameOf(*logged->message), frameOf(expected));
}

TEST_F(WireFieldOrderTest, ABatchArrivesInTheProtocolsFieldOrderWithItsChildrenInOrder)
{
    auto batch = makeRef<CommandRequest>("B1", 34);
    auto first = makeRef<CommandRequest>("C1", 34);
    first->setParam("OfferID", "1");
    auto second = makeRef<CommandRequest>("C2", 34);
    second->setParam("OfferID", "2");
    batch->addChild(first.detach());
    batch->addChild(second.detach());
    session->sendRequest(batch.get());
    const std::optional<sim::SimLoggedMessage> logged = received("B1");
    ASSERT_TRUE(logged && logged->message);

    FieldGroup expected;
    expected.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    expected.setString(IFixDefs::FLDTAG_TESTREQID, "B1");
    expected.setString(IFixDefs::FLDTAG_MDREQID, "B1");
    expected.setString(IFixDefs::FLDTAG_TRADINGSESSIONID, "ZELQ-D");
    expected.setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, "Demo");
    expected.setInt(IFixDefs::FLDTAG_BATCHREQUEST_BATCHRESPONSE, 0);
    FieldGroupList children;
    FieldGroup packet = command("C1", "34", {{"OfferID", "1"}});
    packet.setInt(IFixDefs::FLDTAG_ZELQCONTINUOUSFLAG, IFixDefs::ZELQCONTINUOUS_PACKET);
    children.add(&packet);
    FieldGroup end = command("C2", "34", {{"OfferID", "2"}});
    end.setInt(IFixDefs::FLDTAG_ZELQCONTINUOUSFLAG, IFixDefs::ZELQCONTINUOUS_END);
    children.add(&end);
    expected.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, "34");
    expected.setGroupList(IFixDefs::FLDTAG_EMBMSG, &children);
    expected.setString(IFixDefs::FLDTAG_REFMSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    EXPECT_EQ(logged->fields, sim::SimMessageLog::render(expected));
    EXPECT_EQ(frameOf(*logged->message), frameOf(expected));
}

} // namespace
} // namespace ztg::test
