/*
 * Checks how a session request turns a command, its attributes and a party string into a
 * one-element XML document, and how that document travels in a message. Setters fill the request,
 * getXml returns the text, and build wraps the same text in a field group for a connection. One
 * case decodes a built message again to prove that escaped values survive the trip. The last case
 * compares the trade request with the chart request, which is used through the same type.
 */
#include "RequestDecoding.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/FakeTransport.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

using fake::FakeUserSession;
using transport::IFixDefs;

// Parties is written even when it was never set, so the shortest document still has one attribute.
TEST(RTMPTradeSessionRequest, ACommandWithoutAttributesCarriesOnlyAnEmptyPartyAttribute)
{
    const Ref<CRTMPTradeSessionRequest> request = makeRef<CRTMPTradeSessionRequest>();
    request->setCommand("Cmd");
    EXPECT_EQ(request->getXml(), "<Cmd Parties=\"\" />");
}

TEST(RTMPTradeSessionRequest, AttributesComeOutInByteOrderOfTheirNamesWithPartiesLast)
{
    const Ref<CRTMPTradeSessionRequest> request = makeRef<CRTMPTradeSessionRequest>();
    request->setCommand("Cmd");
    request->setField("Type", "A");
    request->setField("SessionId", "S1");
    request->setRequestID("42");
    // Setting a name again replaces its value, so "A" is gone from the document. Names are
    // case-sensitive: "type" below is a separate attribute and sorts after "Type" because capitals
    // come first in byte order.
    request->setField("Type", "MSG");
    request->setField("type", "lower");
    request->setParties("[p]");
    EXPECT_EQ(request->getXml(),
              "<Cmd RequestId=\"42\" SessionId=\"S1\" Type=\"MSG\" type=\"lower\" Parties=\"[p]\" />");
    EXPECT_EQ(request->requestId(), "42");
    EXPECT_EQ(request->getField("Type"), "MSG");
    EXPECT_EQ(request->getField("TYPE"), "");
    // RequestId, SessionId, Type and type make four; the request id counts as a field, while
    // Parties is kept apart.
    EXPECT_EQ(request->getFields().size(), 4u);
}

TEST(RTMPTradeSessionRequest, ValuesAreEscapedSoTheDocumentStaysOneElement)
{
    const Ref<CRTMPTradeSessionRequest> request = makeRef<CRTMPTradeSessionRequest>();
    request->setCommand("Cmd");
    request->setField("A", "a\"b<&");
    // Unescaped, this value would close the attribute, add an attribute C and open a second
    // element D.
    request->setField("B", "x\" C=\"injected\"/><D y=\">");
    request->setParties("\"&");
    EXPECT_EQ(request->getXml(), "<Cmd A=\"a&quot;b&lt;&amp;\" "
                                 "B=\"x&quot; C=&quot;injected&quot;/&gt;&lt;D y=&quot;&gt;\" Parties=\"&quot;&amp;\" />");

    FakeUserSession connection;
    std::string error;
    const auto decoded = sim::decodeXmlCommand(*request->build(&connection), &error);
    ASSERT_TRUE(decoded) << error;
    // Exactly three attributes come back with their original text, so no C was split off from the
    // value of B.
    EXPECT_EQ(decoded->attributes, (std::vector<sim::DecodedParameter>{
                                       {"A", "a\"b<&"}, {"B", "x\" C=\"injected\"/><D y=\">"}, {"Parties", "\"&"}}));
}

// The text is read after each setter, so each change meets a document that was already written; a
// setter that left the old text in place would fail at the next line.
TEST(RTMPTradeSessionRequest, EveryChangeAfterABuildMakesTheNextBuildWriteANewDocument)
{
    const Ref<CRTMPTradeSessionRequest> request = makeRef<CRTMPTradeSessionRequest>();
    request->setCommand("Cmd");
    EXPECT_EQ(request->getXml(), "<Cmd Parties=\"\" />");
    request->setField("A", "1");
    EXPECT_EQ(request->getXml(), "<Cmd A=\"1\" Parties=\"\" />");
    request->setParties("[p]");
    EXPECT_EQ(request->getXml(), "<Cmd A=\"1\" Parties=\"[p]\" />");
    request->setCommand("Other");
    EXPECT_EQ(request->getXml(), "<Other A=\"1\" Parties=\"[p]\" />");
}

TEST(RTMPTradeSessionRequest, TheMessageCarriesTheDocumentAndTheCommandIdTextOnly)
{
    FakeUserSession connection;
    const Ref<CRTMPTradeSessionRequest> request = makeRef<CRTMPTradeSessionRequest>();
    request->setCommand("Cmd");
    request->setRequestID("42");
    const OwnedFieldGroup message = request->build(&connection);
    ASSERT_TRUE(message);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    // The request was given no session id, so this one comes from the connection.
    EXPECT_STREQ(message->getSessionID(), "S1");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TEXT), "<Cmd RequestId=\"42\" Parties=\"\" />");
    // "Send" is the command id text when setCommandIDText has not been called.
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_ZELQCOMMANDID), "Send");
    // Message type, text and command id are the three fields; the session id is not counted among
    // them.
    EXPECT_EQ(message->getFieldCount(), 3);
    // Without a connection there is no message, and the result is null.
    EXPECT_EQ(request->build(nullptr), nullptr);
    EXPECT_TRUE(request->isXmlRequest());
    EXPECT_FALSE(request->isBatch());
    EXPECT_TRUE(request->parse(nullptr));
}

TEST(RTMPTradeSessionRequest, TheChartRequestDiffersOnlyInItsClassId)
{
    FakeUserSession connection;
    const Ref<CRTMPTradeSessionRequest> trade = makeRef<CRTMPTradeSessionRequest>();
    const Ref<CRTMPTradeSessionRequest> chart = makeRef<CRTMPChartSessionRequest>();
    // The list copies the references, not the requests, so the setters reach the same objects that
    // are built below.
    for (const Ref<CRTMPTradeSessionRequest> &request : {trade, chart}) {
        request->setCommand("GetPriceHistory");
        request->setCommandIDText("GetPriceHistory");
        request->setRequestID("7");
    }
    EXPECT_EQ(trade->getType(), 5);
    EXPECT_EQ(chart->getType(), 15);
    const OwnedFieldGroup a = trade->build(&connection);
    const OwnedFieldGroup b = chart->build(&connection);
    EXPECT_STREQ(a->getString(IFixDefs::FLDTAG_TEXT), b->getString(IFixDefs::FLDTAG_TEXT));
    EXPECT_STREQ(b->getString(IFixDefs::FLDTAG_ZELQCOMMANDID), "GetPriceHistory");
}

} // namespace
} // namespace ztg
