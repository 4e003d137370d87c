// The received message objects of QEL commands and pushes, the response objects made of
// them, the host's texts of rejects and failed results, and the server time of a push.
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/responses/CMarketDataRequestReject.h"
#include "protocols/qel/CQelMessage.h"
#include "protocols/responses/CResponseBatch.h"
#include "protocols/qel/CZELQRequestReject.h"
#include "protocols/qel/CZQELZELQResponse.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/CommandResponseImpl.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/responses/MarketDataSnapshotResponse.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "protocols/qel/QelResultCheck.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/ReceivedMessages.h"
#include "protocols/responses/ResponseCreation.h"
#include "protocols/responses/CommandCodeMappings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ztg {
namespace {

using namespace fake;
using transport::IFixDefs;

// Builds the object for a message and gives it as the expected class. The Ref is empty both when
// fromMessage makes nothing and when it makes another class, so EXPECT_FALSE on it covers either
// case. The message is a copy that ends with the call, so what a test reads afterwards must be
// held by the object itself.
template <class Object>
Ref<Object> parsed(FakeFieldGroup message)
{
    return Ref<Object>::adopt(dynamic_cast<Object *>(AFixObject::fromMessage(&message)));
}

TEST(QelMessageObjects, ACommandAnswerTakesItsResultFromTheQelParameterAndKeepsTheOthersByExactName)
{
    // Of the five groups after the result, the nameless one is dropped and the two called name1
    // share one entry, which leaves name1, empty and qel: the three counted below. The result
    // itself is not among them.
    const Ref<CZQELZELQResponse> answer = parsed<CZQELZELQResponse>(qelAnswer(
        "R1", "0;done", {{"name1", "value1"}, {nullptr, "ignored"}, {"empty", nullptr}, {"qel", "lower"}, {"name1", "later"}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->getText(), "0;done");
    EXPECT_EQ(answer->requestId(), "R1");
    EXPECT_EQ(answer->getParam("name1"), "later") << "a later value of the same name replaces the earlier one";
    EXPECT_EQ(answer->getParam("empty"), "");
    EXPECT_EQ(answer->getParam("qel"), "lower") << "only QEL in capitals is the result";
    EXPECT_EQ(answer->getParams().size(), 3u) << "a group without a name is skipped";
    EXPECT_EQ(answer->getParam("absent"), "");
}

TEST(QelMessageObjects, ACommandAnswerWithoutItsResultOrParametersIsNoObject)
{
    // Presence and value are separate things here: a QEL group without a value gives an answer
    // with empty text, while a message that lacks the group gives no object, even if it has other
    // parameters.
    const Ref<CZQELZELQResponse> emptyResult = parsed<CZQELZELQResponse>(qelAnswer("R1", nullptr));
    ASSERT_TRUE(emptyResult) << "a QEL group without value still is the result";
    EXPECT_EQ(emptyResult->getText(), "");
    FakeFieldGroup withoutResult = receivedMessage(IFixDefs::MSGTYPE_ZELQRESPONSE);
    setParams(withoutResult, {{"name1", "value1"}});
    EXPECT_FALSE(parsed<CZQELZELQResponse>(withoutResult));
    EXPECT_FALSE(parsed<CZQELZELQResponse>(receivedMessage(IFixDefs::MSGTYPE_ZELQRESPONSE)));
    // parse is called directly because fromMessage would make a reject object for this message,
    // and the type check inside parse would not be reached.
    CZQELZELQResponse wrongType;
    FakeFieldGroup reject = qelReject("R1", "x");
    EXPECT_FALSE(wrongType.parse(&reject));
}

TEST(QelMessageObjects, ARejectReportsItsTextOrElseItsErrorDetails)
{
    // The details are a fallback for an absent text, not for an empty one: in the last case the
    // text is present but empty, so "bad" is not reported.
    const struct
    {
        const char *text;
        const char *details;
        const char *reported;
    } cases[] = {{"refused", "bad", "refused"}, {nullptr, "bad", "bad"}, {nullptr, nullptr, ""}, {"", "bad", ""}};
    for (const auto &c : cases) {
        FakeFieldGroup message = qelReject("R7", c.text, c.details);
        // The code is set apart from the texts, so it must read back as 12 in all four cases,
        // whichever text is reported.
        message.setInt64(IFixDefs::FLDTAG_ZELQREQUESTREJECT, 12);
        const Ref<CZELQRequestReject> reject = parsed<CZELQRequestReject>(message);
        ASSERT_TRUE(reject);
        EXPECT_EQ(reject->getText(), c.reported);
        EXPECT_EQ(reject->getRejectCode(), 12);
        EXPECT_EQ(reject->requestId(), "R7");
    }
}

TEST(QelMessageObjects, APushedTextMessageReadsItsTextAndEmptyWhenAbsent)
{
    EXPECT_EQ(parsed<CQelMessage>(qelUpdate("H;01052024093000"))->getText(), "H;01052024093000");
    EXPECT_EQ(parsed<CQelMessage>(receivedMessage(IFixDefs::MSGTYPE_QELMESSAGE))->getText(), "");
}

TEST(QelMessageObjects, AResponseBatchKeepsTheObjectsOfTheMessagesItKnows)
{
    // First parsed without the list, then again once the list is attached, so the embedded list is
    // the one difference between no object and a batch.
    FakeFieldGroup batch = receivedMessage(IFixDefs::MSGTYPE_ZELQRESPONSEBATCH);
    EXPECT_FALSE(parsed<CResponseBatch>(batch)) << "a batch needs its embedded list";
    FakeFieldGroupList embedded;
    FakeFieldGroup answer = qelAnswer("R1", "0");
    // No object is made for this type. The batch skips it and still succeeds, so its message count
    // can be smaller than the number of groups received.
    FakeFieldGroup unknown = receivedMessage("unknown");
    embedded.add(&answer);
    embedded.add(&unknown);
    batch.setGroupList(IFixDefs::FLDTAG_EMBMSG, &embedded);
    const Ref<CResponseBatch> parsedBatch = parsed<CResponseBatch>(batch);
    ASSERT_TRUE(parsedBatch);
    ASSERT_EQ(parsedBatch->getMessages().size(), 1u);
    EXPECT_EQ(parsedBatch->getMessages()[0]->getType(), ZELQResponseClass);
}

TEST(QelMessageObjects, AMarketDataRejectReadsItsReasonByTheWireConstant)
{
    const Ref<CMarketDataRequestReject> reject =
        parsed<CMarketDataRequestReject>(marketDataReject("M1", IFixDefs::MDREQREJREASON_PERMISSIONS));
    ASSERT_TRUE(reject);
    EXPECT_EQ(reject->getReason(), 2);
    EXPECT_EQ(reject->requestId(), "M1");
    // A reason that is not known still gives a reject object, with -1 as its reason, so a caller
    // gets the refusal and its request id even then.
    EXPECT_EQ(parsed<CMarketDataRequestReject>(marketDataReject("M1", "Z"))->getReason(), -1);
}

// Only the first line is looked at, and it needs a separator unless it is a bare success mark. In
// "12;Order rejected\nmore;lines" the second field ends at the line break. In
// "garbage\nsecond;line" the separator comes too late, so the text counts as unreadable.
TEST(QelResultCheck, SuccessIsAZeroOrOkAndAFailureGivesTheSecondFieldOfTheFirstLine)
{
    // The case "12;;" fails with an empty error, so a caller must go by the returned bool and not
    // by whether the error has text. "Ok" is not "OK": the mark is compared with its letter case,
    // and the line is then read as a failure with "lower case" as its message.
    const struct
    {
        const char *text;
        bool success;
        const char *error;
    } cases[] = {
        {"0;done", true, ""},
        {"0", true, ""},
        {"OK", true, ""},
        {"12;Order rejected;", false, "Order rejected"},
        {"12;Order rejected", false, "Order rejected"},
        {"12;Order rejected\nmore;lines", false, "Order rejected"},
        {"12;;", false, ""},
        {"garbage", false, "Cannot parse the response."},
        {"", false, "Cannot parse the response."},
        {"garbage\nsecond;line", false, "Cannot parse the response."},
        {"Ok;lower case", false, "lower case"},
    };
    for (const auto &c : cases) {
        // Fresh for each case, so an error left by the case before cannot pass for this one's.
        std::string error;
        EXPECT_EQ(checkQelResult(c.text, error), c.success) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The two kinds of reject have different layouts. The market data form puts a known reason in
// quotes and leaves it blank for an unknown code such as "Z". Its description is the server's text
// without quotes, or a fixed quoted phrase when there is none. An object that is no reject, or a
// null one, gives an empty text.
TEST(RejectTexts, AQelRejectIsADescriptionAndAMarketDataRejectNamesItsReason)
{
    const struct
    {
        FakeFieldGroup message;
        const char *text;
    } cases[] = {
        {qelReject("R1", nullptr, "bad"), "Description=bad"},
        {qelReject("R1", "Order rejected"), "Description=Order rejected"},
        {marketDataReject("M1", IFixDefs::MDREQREJREASON_PERMISSIONS),
         "Reason='insufficient permissions', Description='no data from server'"},
        {marketDataReject("M1", IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, "XAU/ABC"),
         "Reason='unknown symbol', Description=XAU/ABC"},
        {marketDataReject("M1", IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE), "Reason='unsupported scope', Description='no data from server'"},
        {marketDataReject("M1", "Z", "why"), "Reason=, Description=why"},
        {qelAnswer("R1", "0"), ""},
    };
    for (const auto &c : cases) {
        // The cases are const, so fromMessage gets a copy that is not.
        FakeFieldGroup message = c.message;
        const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
        EXPECT_EQ(getRejectText(object.get()), c.text);
    }
    EXPECT_EQ(getRejectText(nullptr), "");
}

// The answers in all cases are the same "0;done", so the type can come from nowhere but the
// command code of the request. A code without a type of its own, such as 1 or 165, still gives a
// response, with type -1.
TEST(ResponseCreation, AnAnswerIsTypedByTheCommandItAnswers)
{
    const struct
    {
        uint32_t commandCode;
        int type;
    } cases[] = {{3, GetSystemProperties}, {9, GetOffers}, {19, CommandResponse}, {34, CreateOrderResponse},
                 {70, GetClosedTrades}, {144, MarginRequirementsResponse}, {1, -1},
                 // the ends of the codes known: the first, the largest and the one past it
                 {0, -1}, {164, CommandResponse}, {165, -1}};
    for (const auto &c : cases) {
        auto request = makeRef<CommandRequest>("R1", c.commandCode);
        FakeFieldGroup message = qelAnswer("R1", "0;done");
        const Ref<AFixObject> answer = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
        std::string error;
        const Ref<Response> response = createResponseForRequest(request.get(), error, answer.get());
        ASSERT_TRUE(response) << c.commandCode;
        // Compared as int because -1 stands for a response without a type.
        EXPECT_EQ(static_cast<int>(response->getType()), c.type);
        EXPECT_STREQ(response->getRequestID(), "R1");
        EXPECT_EQ(response->getData(), "0;done");
        // The command code is kept even when the type is -1, so a reader of the response can still
        // tell which command was answered.
        auto *command = dynamic_cast<CommandResponseImpl *>(response.get());
        ASSERT_TRUE(command);
        EXPECT_EQ(command->getCommandCode(), c.commandCode);
    }
}

TEST(ResponseCreation, AFailedResultARejectOrAnUnknownRequestKindGiveNoCommandResponse)
{
    // Code 19 gives a CommandResponse for a good answer, as the table above shows, so the missing
    // response here is due to the failed result alone.
    auto request = makeRef<CommandRequest>("R1", 19);
    FakeFieldGroup failed = qelAnswer("R1", "12;Order rejected;");
    const Ref<AFixObject> failedAnswer = Ref<AFixObject>::adopt(AFixObject::fromMessage(&failed));
    std::string error;
    EXPECT_FALSE(createResponseForRequest(request.get(), error, failedAnswer.get()));
    EXPECT_EQ(error, "Order rejected");

    FakeFieldGroup reject = qelReject("R1", "no");
    const Ref<AFixObject> rejectObject = Ref<AFixObject>::adopt(AFixObject::fromMessage(&reject));
    // Cleared because it still holds "Order rejected". The check below then shows that a reject
    // adds no error text of its own; its wording comes from getRejectText instead.
    error.clear();
    EXPECT_FALSE(createResponseForRequest(request.get(), error, rejectObject.get()));
    EXPECT_EQ(error, "");

    // UINT32_MAX marks a command without a code. It takes another path than an unknown code like
    // 165: the result is a plain Response, not a CommandResponseImpl with type -1.
    auto noCode = makeRef<CommandRequest>("R2", UINT32_MAX);
    FakeFieldGroup answer = qelAnswer("R2", "OK");
    const Ref<AFixObject> answerObject = Ref<AFixObject>::adopt(AFixObject::fromMessage(&answer));
    const Ref<Response> plain = createResponseForRequest(noCode.get(), error, answerObject.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(dynamic_cast<CommandResponseImpl *>(plain.get()), nullptr) << "a command without a code gives a plain response";
    EXPECT_EQ(static_cast<int>(plain->getType()), -1);
}

// The values come from two sides: the interval from the request, the symbol, last minute and
// volume from the parameters of the answer. The text is passed on without the QEL result check,
// which would have refused it because it has no separator.
TEST(ResponseCreation, APriceHistoryAnswerCarriesItsLastMinuteSymbolAndInterval)
{
    auto history = makeRef<CMarketDataRequest>();
    history->setTimingInterval(2);
    auto request = makeRef<FixRequest>("M1", history.get());
    FakeFieldGroup message = qelAnswer("M1", "bars, not a QEL result",
                                       {{IFixDefs::FLDTAG_SYMBOL, "EUR/USD"},
                                        {IFixDefs::FLDTAG_LAST_MINUTE, "20240105-09:30:00"},
                                        {IFixDefs::FLDTAG_LAST_MINUTE_VOLUME, "17"}});
    const Ref<AFixObject> answer = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
    std::string error;
    const Ref<Response> response = createResponseForRequest(request.get(), error, answer.get());
    auto *snapshot = dynamic_cast<MarketDataSnapshotResponse *>(response.get());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->getType(), MarketDataSnapshot);
    EXPECT_EQ(snapshot->getData(), "bars, not a QEL result");
    EXPECT_EQ(snapshot->getSymbol(), "EUR/USD");
    EXPECT_EQ(snapshot->getTimingInterval(), 2u);
    EXPECT_EQ(snapshot->getLastMinuteVolume(), 17);
    // Times are counted in days, with the time of day as the fraction: 09:30 is 9.5 / 24, about
    // 0.3958, added to 45296 for 5 January 2024.
    EXPECT_NEAR(snapshot->getLastMinute(), 45296.0 + 9.5 / 24, 1e-9);

    // Without the parameters the snapshot is still made, and its volume is 0, so a volume of 0
    // does not show that the server sent one.
    FakeFieldGroup bare = qelAnswer("M2", "bars");
    const Ref<AFixObject> bareAnswer = Ref<AFixObject>::adopt(AFixObject::fromMessage(&bare));
    const Ref<Response> withoutParams =
        createResponseForRequest(makeRef<FixRequest>("M2", history.get()).get(), error, bareAnswer.get());
    ASSERT_TRUE(withoutParams);
    EXPECT_EQ(dynamic_cast<MarketDataSnapshotResponse &>(*withoutParams).getLastMinuteVolume(), 0);
    EXPECT_FALSE(createResponseForRequest(makeRef<FixRequest>("M3", nullptr).get(), error, bareAnswer.get()))
        << "a FixRequest without a price-history message gives no response";
}

// A push answers no request, so its response is made from the message alone. The connection id
// travels with it because QelResponseReaderFactory later uses it to tell whose push it is.
TEST(ResponseCreation, APushedTextMessageBecomesATablesUpdateWithItsConnectionAndNoRequestId)
{
    FakeFieldGroup push = qelUpdate("H;01052024093000\nOFFER;1", "S1");
    const Ref<Response> response = createResponseFromMessage(&push);
    auto *update = dynamic_cast<QelTableUpdatesResponse *>(response.get());
    ASSERT_TRUE(update);
    EXPECT_EQ(update->getType(), TablesUpdates);
    // The id is an empty string and not null, so callers can compare it without a null check.
    ASSERT_NE(update->getRequestID(), nullptr);
    EXPECT_STREQ(update->getRequestID(), "");
    EXPECT_EQ(update->getSessionId(), "S1");
    EXPECT_EQ(update->getData(), "H;01052024093000\nOFFER;1");

    FakeFieldGroup answer = qelAnswer("R1", "0");
    FakeFieldGroup reject = qelReject("R1", "x");
    FakeFieldGroup unknown = receivedMessage("unknown");
    // Answers and rejects belong to a request and go through createResponseForRequest, so here
    // they give nothing, just like an unknown type or a null message.
    for (FakeFieldGroup *other : {&answer, &reject, &unknown})
        EXPECT_FALSE(createResponseFromMessage(other));
    EXPECT_FALSE(createResponseFromMessage(nullptr));
}

// The field is month, day, year, hour, minute and second in 14 digits, with optional milliseconds:
// 01052024093000123 is 5 January 2024, 09:30:00.123. One digit fewer than 14 is refused.
TEST(QelServerTime, APushCarriesItsServerTimeInTheSecondFieldOfItsHeader)
{
    // One factory serves all the cases, and their order matters: the field read last is
    // remembered, so neighbouring cases must be similar to show that a kept time is reused for an
    // equal field and for no other.
    auto readers = makeRef<QelResponseReaderFactory>("S1");
    const double january5 = 45296.0; // 2024-01-05
    const struct
    {
        const char *data;
        bool read;
        double expected;
    } cases[] = {
        {"H;01052024093000123;x\nOFFER;1", true, january5 + (9 * 3600 + 30 * 60 + 0.123) / 86400},
        {"H;01052024093000", true, january5 + (9 * 3600 + 30 * 60) / 86400.0},
        // The field read before is kept: a repeat, a longer one, one byte apart, a prefix.
        {"H;01052024093000;y", true, january5 + (9 * 3600 + 30 * 60) / 86400.0},
        {"H;01052024093000123", true, january5 + (9 * 3600 + 30 * 60 + 0.123) / 86400},
        {"H;01052024093001123", true, january5 + (9 * 3600 + 30 * 60 + 1.123) / 86400},
        {"H;0105202409300", false, 0.0},
        {"H;not a time;", false, 0.0},
        {"H;2024;", false, 0.0},
        {"no separator", false, 0.0},
        {"", false, 0.0},
    };
    for (const auto &c : cases) {
        const auto update = makeRef<QelTableUpdatesResponse>(c.data, "S1");
        double serverTime = -1;
        EXPECT_EQ(readers->getServerTime(update.get(), &serverTime), c.read) << c.data;
        // On failure only the returned bool counts; the output value is not checked. The tolerance
        // of 1e-9 days is under a tenth of a millisecond, so a lost or wrong millisecond would
        // show.
        if (c.read) {
            EXPECT_NEAR(serverTime, c.expected, 1e-9) << c.data;
        }
    }
    // 32 digits and a letter: only the first 32 characters are read, so the letter is not.
    const auto longField = makeRef<QelTableUpdatesResponse>("H;01052024093000999999999999999999x", "S1");
    double serverTime = 0;
    EXPECT_TRUE(readers->getServerTime(longField.get(), &serverTime));
    // The digits after the seconds add nothing here, unlike the three-digit fraction in the cases
    // above.
    EXPECT_NEAR(serverTime, january5 + (9 * 3600 + 30 * 60) / 86400.0, 1e-9);
}

// Each factory knows one connection id. The main one passes a push of the other connection on to
// its chained factory, so a caller can hand both kinds of push to the main factory.
TEST(QelServerTime, APushOfTheChainedConnectionIsReadByItsOwnFactory)
{
    auto main = makeRef<QelResponseReaderFactory>("S1");
    auto chained = makeRef<QelResponseReaderFactory>("P1");
    // Given as a plain pointer; the local Ref keeps the chained factory alive until the end of the
    // test.
    main->setChained(chained.get());
    const auto fromPrice = makeRef<QelTableUpdatesResponse>("H;01052024093000", "P1");
    const auto fromTrading = makeRef<QelTableUpdatesResponse>("H;01052024093000", "S1");
    EXPECT_TRUE(chained->isServerTimeResponse(fromPrice.get()));
    EXPECT_FALSE(chained->isServerTimeResponse(fromTrading.get()));
    // The text is a valid time header, so it is the kind of response that makes the factory
    // decline it.
    const auto answer = makeRef<Response>("R1", CommandResponse, "H;01052024093000");
    EXPECT_FALSE(main->isServerTimeResponse(answer.get())) << "only pushed updates belong to a connection";
    double serverTime = 0;
    EXPECT_TRUE(main->getServerTime(fromPrice.get(), &serverTime));
    // A loose bound is enough: it shows that a time was read through the chain, and the exact
    // values are covered by the test before.
    EXPECT_GT(serverTime, 45296.0);
}

} // namespace
} // namespace ztg
