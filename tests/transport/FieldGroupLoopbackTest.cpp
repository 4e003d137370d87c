// Field groups travel exactly over a real loopback connection, in both directions, and
// a malformed frame from the server closes the link cleanly (it reads as a lost link).
#include "FrameSamples.h"
#include "TransportTestSupport.h"

#include "transport/MessageFactory.h"

namespace ztg::transport::testing {
namespace {

using S = ISessionStatus;
using LoopbackTest = SimulatedServerTest;

// Each test logs in a session through the fixture, hooks recorders to it and drives the simulated
// server from the other end. Client and server run apart from the test, so it waits for a
// condition before it reads a result: server-side effects through waitUntil, client-side ones
// through a recorder. A failed wait is an ASSERT, which ends the test before it reads an entry
// that never came.
TEST_F(LoopbackTest, MessagesRoundTripExactlyInBothDirections)
{
    IUserSession *session = logIn();
    auto messages = makeRef<MessageRecorder>();
    session->subscribeMessageListener(messages.get());

    const FieldGroup original = sampleMessage();
    // The cast is needed because sendMessage takes a non-const pointer while original stays const
    // as the reference for both legs.
    ASSERT_TRUE(session->sendMessage(const_cast<FieldGroup *>(&original)));
    ASSERT_TRUE(server->waitUntil([&] { return server->receivedMessages().size() == 1; }));
    const sim::SimLoggedMessage logged = server->receivedMessages().front();
    EXPECT_TRUE(logged.message->sameContent(original));
    EXPECT_EQ(logged.type, IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    EXPECT_EQ(logged.fields.front(), std::string("35=") + IFixDefs::MSGTYPE_ZELQREQUESTBATCH);

    // The server returns the message it decoded, not the original, so the comparison below covers
    // both legs together.
    server->push(*logged.message);
    ASSERT_TRUE(messages->waitForCount(1));
    const auto received = messages->message(0);
    EXPECT_TRUE(asFieldGroup(received.get())->sameContent(original));
    EXPECT_STREQ(received->getSessionID(), session->getSessionID());
}

TEST_F(LoopbackTest, MessagesBuiltWithTheFactoryAreSentAsCopies)
{
    IUserSession *session = logIn();
    IMessageFactory *factory = session->getMessageFactory();
    IFieldGroup *message = factory->createMessage(session->getSessionID(), IFixDefs::MSGTYPE_ZELQREQUEST);
    IFieldGroupList *list = factory->createFieldGroupList();
    IFieldGroup *group = factory->createFieldGroup();
    group->setString(IFixDefs::FLDTAG_ZELQPARAMNAME, "QID");
    list->add(group);
    ConnectionManagerEx::freeObject(group); // the list kept its own copy
    message->setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, list);
    ConnectionManagerEx::freeObject(list);  // so did the message
    ASSERT_TRUE(session->sendMessage(message));
    ConnectionManagerEx::freeObject(message); // sent: the caller frees it at once
    ASSERT_TRUE(server->waitUntil([&] { return server->receivedMessages().size() == 1; }));
    // The whole vector is compared, so an extra or reordered field fails too. createMessage
    // supplied 35=U1; the list under 9011 holds one group, shown in braces, whose only field is
    // 9012=QID.
    EXPECT_EQ(server->receivedMessages()[0].fields,
              (std::vector<std::string>{"35=U1", "9011=[{9012=QID}]"}));
}

TEST_F(LoopbackTest, MalformedFramesFromTheServerCloseTheLinkCleanly)
{
    for (const Malformed &c : malformedFrames()) {
        SCOPED_TRACE(c.name);
        IUserSession *session = logIn();
        auto status = makeRef<StatusRecorder>();
        // Subscribed after the login and before the bad bytes, so the first report is the loss and
        // a LOGGEDIN report can only come from the resumed link.
        session->subscribeStatusListener(status.get());
        server->sendRaw(sim::SimTarget::trading(), c.bytes);
        ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN)); // lost, then resumed
        EXPECT_EQ(status->reports().front(),
                  (StatusRecorder::Report{S::STATUSCODE_DISCONNECTED, S::MSGCODE_RECONNETING}));
        // Ends this case's session before the next case logs in its own.
        session->close();
    }
}

TEST_F(LoopbackTest, FrameTruncatedByTheServerClosingReadsAsALostLink)
{
    IUserSession *session = logIn();
    auto status = makeRef<StatusRecorder>();
    auto messages = makeRef<MessageRecorder>();
    session->subscribeStatusListener(status.get());
    session->subscribeMessageListener(messages.get());
    std::string bytes;
    encodeFrame(FrameKind::Message, sampleMessage(), bytes);
    // Half of the frame, rounded down, is sent and the link is then dropped, so the rest never
    // arrives: of 101 bytes, 50 would go out.
    server->sendRaw(sim::SimTarget::trading(), bytes.substr(0, bytes.size() / 2));
    server->dropLinks(sim::SimTarget::trading());
    ASSERT_TRUE(status->waitForStatus(S::STATUSCODE_LOGGEDIN));
    // Read only after the link has resumed, when a message wrongly made from the half frame would
    // have had time to show.
    EXPECT_EQ(messages->count(), 0u);
}

TEST_F(LoopbackTest, MessageOfAnUnknownTypeIsDeliveredAsItIs)
{
    IUserSession *session = logIn();
    auto messages = makeRef<MessageRecorder>();
    session->subscribeMessageListener(messages.get());
    FieldGroup odd;
    odd.setString(IFixDefs::FLDTAG_MSGTYPE, "no such type");
    server->push(odd);
    ASSERT_TRUE(messages->waitForCount(1));
    EXPECT_STREQ(messages->message(0)->getString(IFixDefs::FLDTAG_MSGTYPE), "no such type");
}

TEST_F(LoopbackTest, ExcludedChannelsAreNotPushed)
{
    IUserSession *session = logIn();
    auto messages = makeRef<MessageRecorder>();
    session->subscribeMessageListener(messages.get());
    session->excludeChannels(IFixDefs::CHANNEL_MARKET_DATA);
    // The exclusion takes effect once the server has it; without this wait the price push could go
    // out first.
    ASSERT_TRUE(server->waitUntil([&] { return server->connections().at(0).excludedChannels != 0; }));
    FieldGroup prices;
    prices.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH);
    server->push(prices, sim::SimTarget::trading(), IFixDefs::CHANNEL_MARKET_DATA);
    FieldGroup trade;
    trade.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_QELMESSAGE);
    server->push(trade, sim::SimTarget::trading(), IFixDefs::CHANNEL_TRADING_DATA);
    // Messages keep their order on the connection: the price push would come before this.
    FieldGroup marker;
    marker.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    server->push(marker, sim::SimTarget::trading(), IFixDefs::CHANNEL_TRADING_DATA);
    // Were the prices delivered, they would be message 0 and the trade message 1, so the type
    // checks below would fail even if the count were read before the marker arrived.
    ASSERT_TRUE(messages->waitForCount(2));
    ASSERT_EQ(messages->count(), 2u);
    EXPECT_STREQ(messages->message(0)->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_QELMESSAGE);
    EXPECT_STREQ(messages->message(1)->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
}

} // namespace
} // namespace ztg::transport::testing
