// The trading-session status and its request as message objects: what a received message
// parses to (with the defaults of absent fields), and what a built one carries, dates
// blank-padded and symbols under the parameter list the parse does not read them from.
#include "protocols/FakeTransport.h"
#include "protocols/messages/CTradingSessionStatus.h"
#include "protocols/messages/CTradingSessionStatusRequest.h"
#include "transport/IFieldGroupList.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

using fake::FakeFieldGroup;
using fake::FakeFieldGroupList;
using transport::IFixDefs;

// Takes the id before the precision, whereas the TradingSessionSymbol constructor used further
// down takes the precision first. Both are plain ints, so swapping them would still compile.
FakeFieldGroup symbolGroup(const char *symbol, const char *currency, int id, int precision, double roundLot)
{
    FakeFieldGroup group;
    group.setString(IFixDefs::FLDTAG_SYMBOL, symbol);
    group.setString(IFixDefs::FLDTAG_CURRENCY, currency);
    group.setInt64(IFixDefs::FLDTAG_ZELQSYMID, id);
    group.setInt64(IFixDefs::FLDTAG_ZELQSYMPRECISION, precision);
    group.setDouble(IFixDefs::FLDTAG_ROUNDLOT, roundLot);
    return group;
}

// Sets the message type first, because fromMessage picks the class to create by it. The new object
// is adopted, and share then takes a second reference, so it outlives the local one. An object of
// another class casts to null, which the callers' ASSERT_TRUE catches.
template <class Object>
Ref<Object> parsed(FakeFieldGroup &message, const char *type)
{
    message.setString(IFixDefs::FLDTAG_MSGTYPE, type);
    Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
    return Ref<Object>::share(dynamic_cast<Object *>(object.get()));
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class TradingSessionStatusTest : public fake::FakeTransportTest
{
};

TEST_F(TradingSessionStatusTest, AReceivedStatusReadsItsStatusTimesAndSymbolsInOrder)
{
    FakeFieldGroup message;
    message.setString(IFixDefs::FLDTAG_TRADSESREQID, "T1");
    message.setInt64(IFixDefs::FLDTAG_TRADSESSTATUS, 3);
    message.setInt64(IFixDefs::FLDTAG_TRADSESMODE, 1);
    message.setString(IFixDefs::FLDTAG_TRADSESSTARTTIME, "20240105-09:30:00");
    message.setString(IFixDefs::FLDTAG_TEXT, "open");
    message.setInt64(IFixDefs::FLDTAG_ZELQSERVERTIMEZONE, -5);
    {
        // The list and its groups are gone before the message is parsed, so the message must hold
        // its own copy for the symbols to be read.
        FakeFieldGroupList symbols;
        const FakeFieldGroup first = symbolGroup("EUR/USD", "EUR", 1, 5, 1000);
        const FakeFieldGroup second = symbolGroup("USD/JPY", "USD", 2, 3, 10000);
        symbols.add(&first);
        symbols.add(&second);
        message.setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, &symbols);
    }
    const Ref<CTradingSessionStatus> status = parsed<CTradingSessionStatus>(message, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->getType(), TradingSessionStatusClass);
    EXPECT_STREQ(AFixObject::getRequestId(&message), "T1");
    EXPECT_EQ(status->requestId(), "T1");
    EXPECT_EQ(status->getTradSesStatus(), 3);
    EXPECT_EQ(status->getTradSesMode(), 1);
    // Times are days since 30 December 1899 with the time of day as the fraction: 5 January 2024
    // is day 45296, and 09:30 is 9.5 / 24 = 0.395833.
    EXPECT_NEAR(status->getStartTime(), 45296.395833333, 1e-8);
    // A time the message lacks reads as zero.
    EXPECT_EQ(status->getOpenTime(), 0.0);
    EXPECT_EQ(status->getText(), "open");
    EXPECT_EQ(status->getServerTimeZone(), -5);
    // No default session is filled in here, unlike in the request, which falls back to "ZELQ".
    EXPECT_EQ(status->getTradingSessionID(), "");
    ASSERT_EQ(status->getSymbols().size(), 2u);
    EXPECT_EQ(status->getSymbols()[0].getSymbol(), "EUR/USD");
    EXPECT_EQ(status->getSymbols()[0].getCurrency(), "EUR");
    EXPECT_EQ(status->getSymbols()[0].getSymbolID(), 1);
    EXPECT_EQ(status->getSymbols()[0].getPrecision(), 5);
    EXPECT_EQ(status->getSymbols()[0].getRoundLot(), 1000);
    EXPECT_EQ(status->getSymbols()[1].getSymbol(), "USD/JPY");
    EXPECT_EQ(status->getSymbols()[1].getRoundLot(), 10000);
}

TEST_F(TradingSessionStatusTest, AStatusWithoutItsStatusFieldKeepsTwoAndAParseStartsFromTheDefaults)
{
    FakeFieldGroup message;
    // The mode is sent and the status is not, so the 2 below can only be the default.
    message.setInt64(IFixDefs::FLDTAG_TRADSESMODE, 1);
    const Ref<CTradingSessionStatus> status = parsed<CTradingSessionStatus>(message, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->getTradSesStatus(), 2);
    EXPECT_EQ(status->getTradSesMode(), 1);
    EXPECT_TRUE(status->getSymbols().empty());

    // Changes the status and adds a symbol, so that the second parse has something to reset. The
    // bare message mentions neither, yet both return to their defaults.
    status->setTradSesStatus(5);
    status->addSymbol(TradingSessionSymbol("X", nullptr, 0, 0, 0));
    FakeFieldGroup bare;
    ASSERT_TRUE(status->parse(&bare));
    EXPECT_EQ(status->getTradSesStatus(), 2);
    EXPECT_TRUE(status->getSymbols().empty());
    EXPECT_FALSE(status->parse(nullptr));
}

TEST_F(TradingSessionStatusTest, ABuiltStatusCarriesBlankPaddedDatesAndItsSymbolsAsParameters)
{
    const auto status = makeRef<CTradingSessionStatus>();
    status->setTradSesReqID("T2");
    status->setTradSesStatus(3);
    // This is 7 March 2024, 09:05: the fraction 0.378472 times 24 is 9.0833 hours. Month, day,
    // hour and minute all have one digit, so each of them shows its padding.
    status->setStartDate(45358.378472222);
    status->setCloseTime(45296.395833333);
    // The third argument is the precision and the fourth the id, as the check of USD/JPY's
    // precision 3 below confirms.
    status->addSymbol(TradingSessionSymbol("EUR/USD", "EUR", 5, 1, 1000));
    status->addSymbol(TradingSessionSymbol("USD/JPY", "USD", 3, 2, 10000));
    const OwnedFieldGroup message = status->build(&connection);
    ASSERT_TRUE(message);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    // The date given to setStartDate goes out under the start time tag. Month, day, hour and
    // minute are padded with a blank, but the seconds keep their zeros.
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TRADSESSTARTTIME), "2024 3 7- 9: 5:00");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TRADSESCLOSETIME), "2024 1 5- 9:30:00");
    // Dates never set are left out of the message, not sent as day zero.
    EXPECT_EQ(message->getString(IFixDefs::FLDTAG_TRADSESOPENTIME), nullptr);
    EXPECT_EQ(message->getString(IFixDefs::FLDTAG_TRANSACTTIME), nullptr);
    EXPECT_EQ(message->getInt64(IFixDefs::FLDTAG_TRADSESSTATUS), 3);
    EXPECT_EQ(message->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM), nullptr);
    const transport::IFieldGroupList *symbols = message->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM);
    ASSERT_TRUE(symbols);
    ASSERT_EQ(symbols->size(), 2);
    EXPECT_STREQ(symbols->get(1)->getString(IFixDefs::FLDTAG_SYMBOL), "USD/JPY");
    EXPECT_EQ(symbols->get(1)->getInt64(IFixDefs::FLDTAG_ZELQSYMPRECISION), 3);

    const auto back = makeRef<CTradingSessionStatus>();
    ASSERT_TRUE(back->parse(message.get()));
    EXPECT_NEAR(back->getStartTime(), 45358.378472222, 1e-8) << "the blank-padded text reads back";
    EXPECT_EQ(back->getTradSesStatus(), 3);
    EXPECT_TRUE(back->getSymbols().empty());
    // The parse takes the two symbol groups for parameters. They have neither a parameter name nor
    // a value, so each becomes a pair of empty texts.
    EXPECT_EQ(back->getParameterNames(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(back->getParameterValues(), (std::vector<std::string>{"", ""}));
}

TEST_F(TradingSessionStatusTest, ARequestParsesItsSubscriptionTypeAndKeepsTheDefaultSession)
{
    // The wire text is turned into an index from 0 to 2. An unknown text and a missing field both
    // give -1.
    const std::pair<const char *, int> cases[] = {
        {IFixDefs::SUBSCRIPTIONREQUESTTYPE_SNAPSHOT, 0},
        {IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE, 1},
        {IFixDefs::SUBSCRIPTIONREQUESTTYPE_UNSUBSCRIBE, 2},
        {"9", -1},
        {nullptr, -1},
    };
    for (const auto &[type, index] : cases) {
        // A new message for every case, so that no subscription type is left over from the case
        // before.
        FakeFieldGroup message;
        message.setString(IFixDefs::FLDTAG_TRADSESREQID, "Q1");
        // Leaves the field out for the null entry, which makes that case an absent field and not
        // an empty one.
        if (type)
            message.setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, type);
        const Ref<CTradingSessionStatusRequest> request =
            parsed<CTradingSessionStatusRequest>(message, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->getTradSesMode(), index) << (type ? type : "(absent)");
        // The message names no session, so this is the request's own default.
        EXPECT_EQ(request->getTradingSessionID(), "ZELQ");
        EXPECT_EQ(request->getTradSesReqID(), "Q1");
        EXPECT_EQ(request->requestId(), "Q1");
    }
}

TEST_F(TradingSessionStatusTest, ABuiltRequestNeedsAKnownSubscriptionType)
{
    const auto request = makeRef<CTradingSessionStatusRequest>();
    // Sets the same id that the parse reads as TradSesReqID: it goes out under that tag.
    request->setMDReqID("Q2");
    request->setTradingSessionSubID("DEMO");
    // Null does not clear the session: the default "ZELQ" is still sent.
    request->setTradingSessionID(nullptr);
    request->setTradSesMode(1);
    const OwnedFieldGroup message = request->build(&connection);
    ASSERT_TRUE(message);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TRADSESREQID), "Q2");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONID), "ZELQ");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID), "DEMO");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE),
                 IFixDefs::SUBSCRIPTIONREQUESTTYPE_SUBSCRIBE);
    // The two values just outside the known range of 0 to 2. The same request was built with mode
    // 1 above, so the mode alone makes these builds return nothing.
    for (const int index : {-1, 3}) {
        request->setTradSesMode(index);
        EXPECT_FALSE(request->build(&connection)) << index;
    }
    EXPECT_FALSE(request->build(nullptr));
}

} // namespace
} // namespace ztg
