/*
 * Builds trade-session requests against a fake connection, decodes the messages again and compares
 * what came back with what was put in. Single requests, batches and the envelope around a request
 * take the same path: fields are set, build gets the fixture's connection, and decode turns the
 * message into a plain struct. New request ids come from that connection as R1, R2 and so on, so
 * the order in which they are asked for is part of what is checked. The party-block test at the
 * end feeds text straight to the parser and needs no connection.
 */
#include "RequestDecoding.h"
#include "protocols/rtmp/CRTMPTradeSessionRequest.h"
#include "protocols/requests/CTradeSessionRequestBatch.h"
#include "protocols/qel/CZELQCommand.h"
#include "protocols/qel/CZQELTradeSessionRequest.h"
#include "protocols/FakeTransport.h"
#include "protocols/orders/PartyBlocks.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ztg {
namespace {

using sim::DecodedParameter;
using sim::DecodedQelRequest;
using fake::FakeUserSession;
using transport::GenericException;
using transport::IFixDefs;
using Parameters = std::vector<DecodedParameter>;

// Reports a failed decoding with EXPECT, because ASSERT returns from a void function only. The
// caller then compares against a default-made request instead of reading an empty optional. The
// message is dereferenced at once, so it must have been built.
DecodedQelRequest decode(const OwnedFieldGroup &message)
{
    std::string error;
    const auto decoded = sim::decodeQelRequest(*message, &error);
    EXPECT_TRUE(decoded) << error;
    return decoded.value_or(DecodedQelRequest{});
}

// Sets the fields one by one through setField, so a list with a repeated name runs into the same
// replacement as separate calls would. An empty id leaves the request without one, and build then
// asks the connection for it.
Ref<CZQELTradeSessionRequest> qelRequest(const char *id, int commandCode, const Parameters &fields)
{
    Ref<CZQELTradeSessionRequest> request = makeRef<CZQELTradeSessionRequest>();
    request->assignRequestId(id);
    request->setCommandID(commandCode);
    for (const DecodedParameter &field : fields)
        request->setField(field.name.c_str(), field.value.c_str());
    return request;
}

using TradeSessionRequests = fake::FakeTransportTest;

TEST_F(TradeSessionRequests, SetFieldReplacesAValueWhoseNameDiffersOnlyInCaseAndKeepsTheFirstSpelling)
{
    // Three calls leave two fields: "AMOUNT" finds "Amount", turns its 1 into 2 and keeps both its
    // place at index 0 and its spelling.
    const Ref<CZQELTradeSessionRequest> request = qelRequest("", 1, {{"Amount", "1"}, {"Rate", "1.5"}, {"AMOUNT", "2"}});
    ASSERT_EQ(request->getFieldCount(), 2);
    EXPECT_STREQ(request->getFieldName(0), "Amount");
    EXPECT_STREQ(request->getFieldValue(0), "2");
    EXPECT_EQ(request->getField("amount"), "2");
    // An absent name reads as an empty text, while an index past the end gives a null name.
    EXPECT_EQ(request->getField("Absent"), "");
    EXPECT_EQ(request->getFieldName(2), nullptr);
    EXPECT_EQ(request->getFields(), (CTradeSessionRequest::FieldMap{{"Amount", "2"}, {"Rate", "1.5"}}));
}

TEST_F(TradeSessionRequests, QelRequestCarriesItsFieldsInOrderThenQidThenAValidPartyBlock)
{
    // The marker field stands between A and B to show that dropping it leaves the order of its
    // neighbours alone.
    const Ref<CZQELTradeSessionRequest> request = qelRequest("Q7", 34, {{"A", "1"}, {"QTXT", "!="}, {"B", "2"}});
    request->setParties("[firm.test,C,13,Korvane,4]");
    const DecodedQelRequest sent = decode(request->build(&connection));

    EXPECT_EQ(sent.messageType, IFixDefs::MSGTYPE_ZELQREQUEST);
    EXPECT_EQ(sent.commandCode, 34);
    EXPECT_EQ(sent.requestId, "Q7");
    EXPECT_EQ(sent.tradingSessionId, "ZELQ");
    EXPECT_EQ(sent.tradingSessionSubId, "DEMO");
    // QID repeats the request id as a parameter after the request's own fields, and the party
    // block closes the list.
    EXPECT_EQ(sent.parameters, (Parameters{{"A", "1"}, {"B", "2"}, {"QID", "Q7"}, {"Parties", "[firm.test,C,13,Korvane,4]"}}));
}

TEST_F(TradeSessionRequests, OnlyAnExactQtxtHoldingTheUnchangedMarkerIsLeftOut)
{
    // Each later case differs from the first in one point: another value, another letter case of
    // the name, a trailing blank. The match is exact on both name and value, unlike the lookup by
    // name in setField.
    const struct
    {
        DecodedParameter field;
        bool sent;
    } cases[] = {{{"QTXT", "!="}, false}, {{"QTXT", "x"}, true}, {{"qtxt", "!="}, true}, {{"QTXT", "!= "}, true}};
    for (const auto &c : cases) {
        const DecodedQelRequest sent = decode(qelRequest("Q1", 1, {c.field})->build(&connection));
        const Parameters expected = c.sent ? Parameters{c.field, {"QID", "Q1"}} : Parameters{{"QID", "Q1"}};
        EXPECT_EQ(sent.parameters, expected) << c.field.name << "=" << c.field.value;
    }
}

TEST_F(TradeSessionRequests, APartyBlockThatIsNoPartyListIsNotSent)
{
    // No block at all, a block that is never closed, and text before the opening bracket. The bad
    // block is dropped silently; the rest of the request still goes out.
    for (const char *parties : {"", "[a,b", "a[b]"}) {
        const Ref<CZQELTradeSessionRequest> request = qelRequest("Q1", 1, {});
        request->setParties(parties);
        EXPECT_EQ(decode(request->build(&connection)).parameters, (Parameters{{"QID", "Q1"}})) << parties;
    }
}

TEST_F(TradeSessionRequests, ARequestWithoutIdTakesANewOneFromTheConnection)
{
    const Ref<CZQELTradeSessionRequest> request = qelRequest("", 1, {});
    const DecodedQelRequest sent = decode(request->build(&connection));
    // The new id is stored in the request as well as in the message, so the sender can still tell
    // which id went out.
    EXPECT_EQ(request->requestId(), "R1");
    EXPECT_EQ(sent.requestId, "R1");
    EXPECT_EQ(sent.qid, "R1");
}

TEST_F(TradeSessionRequests, ARequestWhoseIdCannotBeCreatedIsNotBuilt)
{
    // A null id and a throwing connection end in the same exception, and the request stays without
    // an id in both cases.
    for (const auto failure : {FakeUserSession::RequestIdFailure::Null, FakeUserSession::RequestIdFailure::Throw}) {
        connection.requestIdFailure = failure;
        const Ref<CZQELTradeSessionRequest> request = qelRequest("", 1, {{"A", "1"}});
        EXPECT_THROW(request->build(&connection), GenericException);
        EXPECT_EQ(request->requestId(), "");
    }
}

TEST_F(TradeSessionRequests, BatchEmbedsEachChildWithItsOwnIdAndMarksTheLastOneEnd)
{
    const Ref<CTradeSessionRequestBatch> batch = makeRef<CTradeSessionRequestBatch>();
    // Neither the code 99 nor the field reaches the message: building replaces the code with the
    // first child's, and the batch sends no parameters of its own.
    batch->setCommandID(99);
    batch->setField("NotSent", "x");
    batch->addRequest(qelRequest("", 21, {{"A", "1"}}).get());
    batch->addRequest(qelRequest("C2", 22, {{"A", "2"}}).get());
    batch->addRequest(qelRequest("", 23, {{"A", "3"}}).get());

    const DecodedQelRequest sent = decode(batch->build(&connection));
    EXPECT_EQ(sent.messageType, IFixDefs::MSGTYPE_ZELQREQUESTBATCH);
    EXPECT_EQ(sent.requestId, "R1");
    EXPECT_EQ(sent.batchRequestId, "R1");
    EXPECT_EQ(sent.commandCode, 21) << "the first child's command code";
    EXPECT_EQ(batch->getCommandID(), 21);
    EXPECT_FALSE(sent.batchResponse);
    EXPECT_EQ(sent.referencedMessageType, IFixDefs::MSGTYPE_ZELQREQUEST);
    EXPECT_TRUE(sent.parameters.empty());
    ASSERT_EQ(sent.children.size(), 3u);
    // The batch takes R1 before its children are numbered. The first child then gets R2, the
    // second keeps its C2 and uses up no number, and the third gets R3.
    const std::vector<std::string> ids{"R2", "C2", "R3"};
    const std::vector<int> flags{IFixDefs::ZELQCONTINUOUS_PACKET, IFixDefs::ZELQCONTINUOUS_PACKET,
                                 IFixDefs::ZELQCONTINUOUS_END};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent.children[i].requestId, ids[i]);
        EXPECT_EQ(sent.children[i].qid, ids[i]);
        EXPECT_EQ(sent.children[i].continuousFlag, flags[i]);
        EXPECT_EQ(sent.children[i].commandCode, static_cast<int>(21 + i));
    }
}

TEST_F(TradeSessionRequests, BatchSkipsChildrenThatAreNoQelRequestsAndStillEndsWithEnd)
{
    const Ref<CTradeSessionRequestBatch> batch = makeRef<CTradeSessionRequestBatch>();
    batch->setBatchResponse(true);
    // Children of the other kind stand at both ends. The code still comes from C1, and the END
    // flag goes to the last child embedded, not to the last one added.
    batch->addRequest(makeRef<CRTMPTradeSessionRequest>().get());
    batch->addRequest(qelRequest("C1", 5, {}).get());
    batch->addRequest(makeRef<CRTMPTradeSessionRequest>().get());

    const DecodedQelRequest sent = decode(batch->build(&connection));
    EXPECT_TRUE(sent.batchResponse);
    EXPECT_EQ(sent.commandCode, 5);
    ASSERT_EQ(sent.children.size(), 1u);
    EXPECT_EQ(sent.children[0].continuousFlag, IFixDefs::ZELQCONTINUOUS_END);
}

TEST_F(TradeSessionRequests, BatchWithoutChildrenOrConnectionBuildsNothing)
{
    const Ref<CTradeSessionRequestBatch> batch = makeRef<CTradeSessionRequestBatch>();
    // Having nothing to send gives a null message, not an exception.
    EXPECT_EQ(batch->build(&connection), nullptr);
    batch->addRequest(qelRequest("C1", 5, {}).get());
    EXPECT_EQ(batch->build(nullptr), nullptr);
    // The build that gave nothing has not used up the child.
    EXPECT_EQ(batch->getRequestCount(), 1);
    EXPECT_TRUE(batch->isBatch());
    EXPECT_EQ(batch->getType(), 10);
}

TEST_F(TradeSessionRequests, BatchSubscriptOutOfRangeThrowsTheVectorText)
{
    const Ref<CTradeSessionRequestBatch> batch = makeRef<CTradeSessionRequestBatch>();
    batch->addRequest(qelRequest("C1", 5, {}).get());
    EXPECT_EQ(batch->getRequest(0)->getCommandID(), 5);
    // Caught by hand because the text of the exception is checked too, which EXPECT_THROW cannot
    // do.
    try {
        batch->getRequest(1);
        FAIL() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW(batch->getRequest(-1), std::out_of_range);
}

TEST_F(TradeSessionRequests, AFailingChildLeavesTheWholeBatchUnbuiltAndFreesWhatWasMade)
{
    const Ref<CTradeSessionRequestBatch> batch = makeRef<CTradeSessionRequestBatch>();
    // The batch and its first child have ids already, so the second child's is the only one asked
    // of the connection, and the failure comes from inside the batch.
    batch->assignRequestId("B1");
    batch->addRequest(qelRequest("C1", 5, {}).get());
    batch->addRequest(qelRequest("", 5, {}).get());
    connection.requestIdFailure = FakeUserSession::RequestIdFailure::Throw;
    EXPECT_THROW(batch->build(&connection), GenericException);
}

TEST_F(TradeSessionRequests, EnvelopeKeepsItsRequestAliveAndTakesOverTheIdCreatedByTheBuild)
{
    const Ref<CZELQCommand> envelope = makeRef<CZELQCommand>();
    EXPECT_EQ(envelope->build(&connection), nullptr) << "no request yet";
    {
        const Ref<CZQELTradeSessionRequest> request = qelRequest("", 7, {{"A", "1"}});
        envelope->setRequest(request.get());
    } // the encoder's own reference is gone; the envelope's keeps the request
    // A build without a connection creates no id either: the next one still gets R1.
    EXPECT_EQ(envelope->build(nullptr), nullptr);
    const DecodedQelRequest sent = decode(envelope->build(&connection));
    EXPECT_EQ(sent.requestId, "R1");
    // The envelope was given no id. It takes the one its request received during the build.
    EXPECT_EQ(envelope->requestId(), "R1");
    EXPECT_EQ(envelope->getType(), 7);
    EXPECT_FALSE(envelope->parse(nullptr));
}

TEST(PartyBlocks, TheGrammarAcceptsBracketedBlocksOfTokensSeparatedByBlanks)
{
    // Commas and blanks both separate tokens, and empty tokens vanish: "[a,,b]" gives a and b.
    // "[]" is still one block, with no tokens. An opening bracket inside a block is an ordinary
    // character, but text outside the brackets spoils the whole list.
    const struct
    {
        const char *text;
        bool valid;
        std::vector<PartyBlock> blocks;
    } cases[] = {
        {"[a,b] [c] [x]", true, {{"a", "b"}, {"c"}, {"x"}}},
        {"[a,,b]", true, {{"a", "b"}}},
        {"[]", true, {{}}},
        {" [ a , b ]\t[c]  ", true, {{"a", "b"}, {"c"}}},
        {"[a b]", true, {{"a", "b"}}},
        {"[a[b]", true, {{"a[b"}}},
        {"[firm.test,C,13,Korvane,4,x]", true, {{"firm.test", "C", "13", "Korvane", "4", "x"}}},
        {"[a,b", false, {}},
        {"[a,", false, {}},
        {"a[b]", false, {}},
        {"[a]x", false, {}},
        {"", false, {}},
        {nullptr, false, {}},
    };
    for (const auto &c : cases) {
        // Starts with an old entry to show that the parser empties the output, also when it
        // refuses the text.
        std::vector<PartyBlock> blocks{{"stale"}};
        EXPECT_EQ(parsePartyBlocks(c.text, blocks), c.valid) << (c.text ? c.text : "null");
        EXPECT_EQ(blocks, c.blocks) << (c.text ? c.text : "null");
        EXPECT_EQ(isValidParties(c.text), c.valid);
    }
}

} // namespace
} // namespace ztg
