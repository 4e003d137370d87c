/*
 * Checks how incoming messages are turned into plain request structures, for two kinds of message:
 * requests made of name and value parameters, and commands written as one XML element. Small
 * builders fill fake field groups, which are passed to decodeQelRequest or decodeXmlCommand. A
 * good message must give its fields and its parameters in the order sent. A bad one must give an
 * empty result and, where the caller passes a string for it, a reason.
 */
#include "RequestDecoding.h"
#include "protocols/FakeTransport.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg::sim {
namespace {

using fake::FakeFieldGroup;
using fake::FakeFieldGroupList;
using transport::IFixDefs;

FakeFieldGroup qelMessage(const char *type)
{
    FakeFieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, type);
    return message;
}

// One parameter is one group holding a name field and a value field; the order of the calls is the
// order the decoder must keep.
void addParameter(FakeFieldGroupList &list, const char *name, const char *value)
{
    FakeFieldGroup group;
    group.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, name);
    group.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, value);
    list.add(&group);
}

// The XML text travels in the text field, while the command id is a field of the message beside it
// and not part of the document.
FakeFieldGroup xmlMessage(const char *document)
{
    FakeFieldGroup message = qelMessage(IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    message.setString(IFixDefs::FLDTAG_TEXT, document);
    message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, "Send");
    return message;
}

TEST(RequestDecoding, AQelRequestYieldsItsCodeIdPartiesAndOrderedParameters)
{
    FakeFieldGroup message = qelMessage(IFixDefs::MSGTYPE_ZELQREQUEST);
    message.setString(IFixDefs::FLDTAG_TESTREQID, "R1");
    message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, "34");
    FakeFieldGroupList params;
    // B goes in before A so that a decoder that sorted its parameters would fail.
    addParameter(params, "B", "2");
    addParameter(params, "A", "1");
    addParameter(params, "QID", "R1");
    // The party text is expected twice: unchanged among the parameters and split into blocks in
    // partyBlocks.
    addParameter(params, "Parties", "[f,C,13,K,4,x]");
    message.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, &params);

    const auto decoded = decodeQelRequest(message);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->isBatch());
    EXPECT_EQ(decoded->commandCode, 34);
    EXPECT_EQ(decoded->requestId, "R1");
    EXPECT_EQ(decoded->qid, "R1");
    EXPECT_EQ(decoded->parameters,
              (std::vector<DecodedParameter>{{"B", "2"}, {"A", "1"}, {"QID", "R1"}, {"Parties", "[f,C,13,K,4,x]"}}));
    EXPECT_EQ(decoded->partyBlocks, (std::vector<PartyBlock>{{"f", "C", "13", "K", "4", "x"}}));
}

// The whole text has to be a number that fits: a leading space, a trailing letter and a value
// above 2147483647 all read as -1. The request itself is still decoded, so the caller must check
// the code.
TEST(RequestDecoding, CommandCodesThatAreNoDecimalNumberReadAsMinusOne)
{
    for (const char *code : {"", "x", "12x", " 12", "99999999999"}) {
        FakeFieldGroup message = qelMessage(IFixDefs::MSGTYPE_ZELQREQUEST);
        message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, code);
        EXPECT_EQ(decodeQelRequest(message)->commandCode, -1) << code;
    }
}

// The three messages fail for different reasons: a type that is no request, a batch with no list
// of requests, and a batch whose embedded message is of another type.
TEST(RequestDecoding, MalformedQelMessagesAreRefusedWithAReason)
{
    FakeFieldGroup wrongType = qelMessage(IFixDefs::MSGTYPE_ZELQRESPONSE);
    FakeFieldGroup batchWithoutRequests = qelMessage(IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    FakeFieldGroup batchOfOther = qelMessage(IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    FakeFieldGroupList embedded;
    const FakeFieldGroup other = qelMessage(IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    embedded.add(&other);
    batchOfOther.setGroupList(IFixDefs::FLDTAG_EMBMSG, &embedded);
    for (const FakeFieldGroup *message : {&wrongType, &batchWithoutRequests, &batchOfOther}) {
        std::string error;
        EXPECT_FALSE(decodeQelRequest(*message, &error));
        EXPECT_FALSE(error.empty());
    }
    // The reason is optional: without a string to write to, the refusal is the empty result alone.
    EXPECT_FALSE(decodeQelRequest(FakeFieldGroup()));
}

// Known attributes are copied to fields of their own and also stay in the list. The entity in X is
// resolved to "a&b", and the empty Parties attribute is kept with an empty value.
TEST(RequestDecoding, AnXmlCommandYieldsItsAttributesInDocumentOrder)
{
    const auto decoded =
        decodeXmlCommand(xmlMessage("<Cmd RequestId=\"7\" SessionId=\"S1\" Type=\"MSG\" X=\"a&amp;b\" Parties=\"\" />"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->command, "Cmd");
    EXPECT_EQ(decoded->commandIdText, "Send");
    EXPECT_EQ(decoded->requestId, "7");
    EXPECT_EQ(decoded->type, "MSG");
    EXPECT_EQ(decoded->sessionId, "S1");
    EXPECT_EQ(decoded->parties, "");
    EXPECT_EQ(decoded->attributes, (std::vector<DecodedParameter>{
                                       {"RequestId", "7"}, {"SessionId", "S1"}, {"Type", "MSG"}, {"X", "a&b"}, {"Parties", ""}}));
}

TEST(RequestDecoding, MalformedXmlCommandsAreRefusedWithAReason)
{
    // Besides broken syntax, a repeated attribute, a second root and a child element are refused.
    // In the last document each entity repeats the one before it ten times: a is 10 characters, b
    // 100, and h would be 100 million, so it must be refused rather than expanded.
    const char *documents[] = {
        "",
        "<Cmd",
        "<Cmd A=\"1 />",
        "<Cmd A=\"1\" A=\"2\" />",
        "<Cmd /><Other />",
        "<Cmd><Inner /></Cmd>",
        "not xml",
        "<Cmd A=\"&undefined;\" />",
        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
        "<Cmd A=\"&h;\" />",
    };
    for (const char *document : documents) {
        std::string error;
        EXPECT_FALSE(decodeXmlCommand(xmlMessage(document), &error)) << document;
        EXPECT_FALSE(error.empty()) << document;
    }
    // A message of the right type without a text field and one of the wrong type are both refused.
    FakeFieldGroup withoutDocument = qelMessage(IFixDefs::MSGTYPE_ZELQXMLMESSAGE);
    EXPECT_FALSE(decodeXmlCommand(withoutDocument));
    EXPECT_FALSE(decodeXmlCommand(qelMessage(IFixDefs::MSGTYPE_ZELQREQUEST)));
}

} // namespace
} // namespace ztg::sim
