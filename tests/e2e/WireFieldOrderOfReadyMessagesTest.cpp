// A market-data request and an RTMP command document arrive at the server in the
// protocol's field order, byte for byte, as the sender hands their ready messages on.
#include "e2e/RequestRoadEndToEnd.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/requests/FixRequest.h"
#include "transport/FrameCodec.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using transport::FieldGroup;
using transport::FieldGroupList;
using transport::IFixDefs;

class WireFieldOrderOfReadyMessagesTest : public RequestRoadEndToEnd
{
protected:
    /// The first message of that type the server received.
    std::optional<sim::SimLoggedMessage> receivedOfType(const std::string &type)
    {
        // Gives an empty optional when there is no such message, so callers assert on it before
        // they read it.
        return firstReceived([&](const sim::SimLoggedMessage &message) { return message.type == type; });
    }

    /// A list of one group per text, each holding it under tag.
    static FieldGroupList listOf(const char *tag, std::initializer_list<const char *> texts)
    {
        // The groups keep the order of the texts, which matters because the result is compared
        // byte for byte.
        FieldGroupList list;
        for (const char *text : texts) {
            FieldGroup group;
            group.setString(tag, text);
            list.add(&group);
        }
        return list;
    }
};

TEST_F(WireFieldOrderOfReadyMessagesTest, AMarketDataRequestArrivesInTheProtocolsFieldOrder)
{
    // The setters are called in a different order from the one expected on the wire. The market
    // depth, for example, is set after the snapshot limit but arrives long before it, so the order
    // cannot come from the calls.
    const Ref<CMarketDataRequest> history = makeRef<CMarketDataRequest>();
    history->setMDReqID("MD-1");
    // This one setting stands for several entry types; the expected list below spells them out as
    // ask open, close, high and low, followed by H.
    history->setMDEntryTypes(CMarketDataRequest::AskSide);
    history->addSymbol("EUR/USD");
    history->setTradingSessionSubID("PriceServer");
    history->setTimingInterval(5);
    history->setStartDate(45296.25); // 2024-01-05 06:00:00
    history->setMaxNoSnapshot(10);
    history->setMarketDepth(10);
    history->setSettlType("m5");
    history->setResponseFormat(IFixDefs::MSGTYPE_ZELQRESPONSE);
    // The FixRequest wraps the message for sendRequest and carries the same id as the message
    // itself.
    session->sendRequest(makeRef<FixRequest>("MD-1", history.get()).get());
    const std::optional<sim::SimLoggedMessage> logged = receivedOfType(IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    ASSERT_TRUE(logged && logged->message);

    // The order of the calls below is the expectation itself: the fields are laid down as the
    // server should receive them.
    FieldGroup expected;
    expected.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    expected.setString(IFixDefs::FLDTAG_MDREQID, "MD-1");
    expected.setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, IFixDefs::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT);
    expected.setInt64(IFixDefs::FLDTAG_MARKETDEPTH, 10);
    // Neither this field nor the next was set on the request, so the message supplies them with
    // these values by itself.
    expected.setString(IFixDefs::FLDTAG_ZELQINCLUDEWEEKENDS, "false");
    expected.setInt64(IFixDefs::FLDTAG_ZELQCANDLEOPENPRICETYPE, 0);
    FieldGroupList sessions;
    FieldGroup tradingSession;
    // The test gave the sub id alone; the session id in front of it is added by the request.
    tradingSession.setString(IFixDefs::FLDTAG_TRADINGSESSIONID, "ZELQ");
    tradingSession.setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, "PriceServer");
    sessions.add(&tradingSession);
    expected.setGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS, &sessions);
    expected.setString(IFixDefs::FLDTAG_SETTLTYPE, "m5");
    const FieldGroupList entries = listOf(IFixDefs::FLDTAG_MDENTRYTYPE,
                                          {IFixDefs::MDENTRYTYPE_ASKOPEN, IFixDefs::MDENTRYTYPE_ASKCLOSE,
                                           IFixDefs::MDENTRYTYPE_ASKHIGH, IFixDefs::MDENTRYTYPE_ASKLOW, "H"});
    expected.setGroupList(IFixDefs::FLDTAG_NOMDENTRYTYPES, &entries);
    const FieldGroupList symbols = listOf(IFixDefs::FLDTAG_SYMBOL, {"EUR/USD"});
    expected.setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, &symbols);
    expected.setInt64(IFixDefs::FLDTAG_ZELQTIMINGINTERVAL, 5);
    // The single start value goes out as two fields: the whole part 45296 as the date, and the
    // fraction .25, a quarter of 24 hours, as 06:00:00.
    expected.setString(IFixDefs::FLDTAG_ZELQSTARTDATE, "20240105");
    expected.setString(IFixDefs::FLDTAG_ZELQSTARTTIME, "06:00:00");
    expected.setInt64(IFixDefs::FLDTAG_ZELQNOSNAPSHOT, 10);
    expected.setString(IFixDefs::FLDTAG_RESPONSE_FORMAT, IFixDefs::MSGTYPE_ZELQRESPONSE);
    // The rendered text makes a difference readable when the check fails; the frames compared next
    // settle the exact bytes.
    EXPECT_EQ(logged->fields, sim::SimMessageLog::render(expected));
    EXPECT_EQ(frameOf(*logged->message), frameOf(expected));
}

TEST_F(WireFieldOrderOfReadyMessagesTest, AnRtmpDocumentArrivesAsTheTextAndTheCommandIdInThatOrder)
{
    const Ref<CRTMPTradeSessionRequest> command = makeRef<CRTMPTradeSessionRequest>();
    command->setCommand("CreateOrder");
    // The fields are set as RequestId, Amount, Note but expected as Amount, Note, RequestId, so
    // the document does not keep the order of the calls.
    command->setField("RequestId", "X1");
    command->setField("Amount", "1000");
    // Holds the characters that need escaping inside an attribute: quotes, angle brackets and an
    // ampersand. Each is replaced once, so the ampersand of an inserted &lt; is not escaped again.
    command->setField("Note", "a \"quoted\" <b>&");
    session->sendRequest(makeRef<FixRequest>("X1", command.get()).get());
    const std::optional<sim::SimLoggedMessage> logged = receivedOfType(IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    ASSERT_TRUE(logged && logged->message);

    FieldGroup expected;
    expected.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    // Parties was not set on the command, yet it closes the document as an empty attribute.
    expected.setString(IFixDefs::FLDTAG_TEXT, "<CreateOrder Amount=\"1000\" Note=\"a &quot;quoted&quot; &lt;b&gt;&amp;\" "
                                              "RequestId=\"X1\" Parties=\"\" />");
    // Comes after the text and is supplied by the message, not by the test's calls.
    expected.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, "Send");
    EXPECT_EQ(logged->fields, sim::SimMessageLog::render(expected));
    EXPECT_EQ(frameOf(*logged->message), frameOf(expected));
}

} // namespace
} // namespace ztg::test
