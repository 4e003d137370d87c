/*
 * A market data request is filled through its setters, built into a FIX message over the fake
 * connection, and the message is read back field by field. The subscription type decides how much
 * of the message is written, and the entry mask together with the timing interval decides which
 * entry types are listed. Several tests build more than once from one request, so building must
 * leave its settings usable. An absent field is told apart from one written with an empty or zero
 * value, because both occur.
 */
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/FakeTransport.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

using transport::IFieldGroup;
using transport::IFixDefs;
using Texts = std::vector<std::string>;

/// The text of tag in each group of the list under listTag.
Texts listTexts(const IFieldGroup &message, const char *listTag, const char *tag)
{
    // A message without the list gives no texts, just as an empty list does. The texts keep the
    // order of the groups, so comparing them also checks the order on the wire.
    Texts texts;
    if (transport::IFieldGroupList *list = message.getGroupList(listTag)) {
        for (int i = 0; i < list->size(); ++i)
            texts.emplace_back(list->get(i)->getString(tag));
    }
    return texts;
}

class MarketDataRequest : public fake::FakeTransportTest
{
protected:
    // For requests that must succeed: a null result is recorded as a failure here. A test that
    // expects a refusal calls request->build itself.
    OwnedFieldGroup build()
    {
        OwnedFieldGroup message = request->build(&connection);
        EXPECT_TRUE(message);
        return message;
    }

    // The fixture is constructed anew for each test, so each one starts from the default settings.
    Ref<CMarketDataRequest> request = makeRef<CMarketDataRequest>();
};

TEST_F(MarketDataRequest, AFreshRequestAsksForAtMost300ItemsOfTheZelqSessionWithOnlyTheClosingEntry)
{
    const OwnedFieldGroup message = build();
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    EXPECT_EQ(message->getInt64(IFixDefs::FLDTAG_ZELQNOSNAPSHOT), 300);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_ZELQINCLUDEWEEKENDS), "false");
    EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NOTRADINGSESSIONS, IFixDefs::FLDTAG_TRADINGSESSIONID), Texts{"ZELQ"});
    // The sub id is written even when it is empty: one group with an empty text, not a group left
    // out.
    EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NOTRADINGSESSIONS, IFixDefs::FLDTAG_TRADINGSESSIONSUBID), Texts{""});
    EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NOMDENTRYTYPES, IFixDefs::FLDTAG_MDENTRYTYPE), Texts{"H"});
    // The settlement type goes out as an empty text, while an unset format or start date leaves
    // its field out altogether, which reads as null.
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_SETTLTYPE), "");
    EXPECT_EQ(message->getString(IFixDefs::FLDTAG_RESPONSE_FORMAT), nullptr);
    EXPECT_EQ(message->getString(IFixDefs::FLDTAG_ZELQSTARTDATE), nullptr);
}

TEST_F(MarketDataRequest, EntryTypesAreThePlainSidesForTicksAndTheFourPricesOfEachSideForBars)
{
    struct Case
    {
        int mask;
        int interval;
        Texts entries;
    };
    // A nonzero interval replaces each side by its four prices, bid before ask; "7" and "8" stay
    // as they are, and "H" closes the list. Mask 15 with interval 2 thus gives 4 + 4 + 2 + 1 = 11
    // entries, against 5 with interval 0.
    const Case cases[] = {
        {CMarketDataRequest::AskSide, 0, {"1", "H"}},
        {CMarketDataRequest::AskSide, 5, {"AO", "AC", "AH", "AL", "H"}},
        {15, 0, {"0", "1", "7", "8", "H"}},
        {15, 2, {"BO", "BC", "BH", "BL", "AO", "AC", "AH", "AL", "7", "8", "H"}},
    };
    for (const Case &c : cases) {
        request->setMDEntryTypes(c.mask);
        request->setTimingInterval(c.interval);
        const OwnedFieldGroup message = build();
        EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NOMDENTRYTYPES, IFixDefs::FLDTAG_MDENTRYTYPE), c.entries)
            << c.mask << "/" << c.interval;
        EXPECT_EQ(message->getInt64(IFixDefs::FLDTAG_ZELQTIMINGINTERVAL), c.interval);
    }
    // The mask is cleared first so that only the added entries count. A single price of a side,
    // here the ask low, switches on the whole side, and the unknown "Z" adds no bit.
    request->setMDEntryTypes(0);
    for (const char *entry : {IFixDefs::MDENTRYTYPE_ASKLOW, IFixDefs::MDENTRYTYPE_HIGH, "Z"})
        request->addMDEntryType(entry);
    EXPECT_EQ(request->getMDEntryTypes(), CMarketDataRequest::AskSide | CMarketDataRequest::HighEntry);
}

TEST_F(MarketDataRequest, ASnapshotCarriesItsSymbolPeriodDatesAndFormat)
{
    request->setMDReqID("R9");
    request->addSymbol("EUR/USD");
    // The literal falls about three microseconds short of 09:30:00, so the expected time text
    // needs rounding to the nearest second; cutting off would give 09:29:59.
    request->setStartDate(45296.3958333333); // 2024-01-05 09:30:00
    // A negative item limit becomes 0, and 0 leaves the field out of the message. The market depth
    // has no such floor and goes out as -5.
    request->setMaxNoSnapshot(-5);
    request->setMarketDepth(-5);
    request->setResponseFormat(IFixDefs::MSGTYPE_ZELQRESPONSE);
    const OwnedFieldGroup message = build();
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MDREQID), "R9");
    // The subscription type was never set, so "0" is the default.
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE), "0");
    EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NORELATEDSYM, IFixDefs::FLDTAG_SYMBOL), Texts{"EUR/USD"});
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_ZELQSTARTDATE), "20240105");
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_ZELQSTARTTIME), "09:30:00");
    EXPECT_EQ(message->getString(IFixDefs::FLDTAG_ZELQENDDATE), nullptr);
    EXPECT_EQ(request->getMaxNoSnapshot(), 0);
    EXPECT_EQ(message->getFieldKind(IFixDefs::FLDTAG_ZELQNOSNAPSHOT), transport::FieldKind::None);
    EXPECT_EQ(message->getInt64(IFixDefs::FLDTAG_MARKETDEPTH), -5);
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_RESPONSE_FORMAT), "U2");
}

TEST_F(MarketDataRequest, AnUnsubscribeEndsAfterTheTradingSessionAndAnUnknownTypeBuildsNothing)
{
    request->setSubscriptionRequestType(CMarketDataRequest::Unsubscribe);
    // Symbol and format are set on purpose: their absence below then comes from the unsubscribe
    // and not from an empty request.
    request->addSymbol("EUR/USD");
    request->setResponseFormat("U2");
    const OwnedFieldGroup message = build();
    EXPECT_EQ(message->getInt64(IFixDefs::FLDTAG_MDUPDATETYPE), 0);
    // The kind shows that the 0 above is a stored integer and not the reading of an absent field.
    EXPECT_EQ(message->getFieldKind(IFixDefs::FLDTAG_MDUPDATETYPE), transport::FieldKind::Int64);
    EXPECT_EQ(listTexts(*message, IFixDefs::FLDTAG_NOTRADINGSESSIONS, IFixDefs::FLDTAG_TRADINGSESSIONID), Texts{"ZELQ"});
    for (const char *absent : {IFixDefs::FLDTAG_NOMDENTRYTYPES, IFixDefs::FLDTAG_SETTLTYPE, IFixDefs::FLDTAG_NORELATEDSYM,
                               IFixDefs::FLDTAG_ZELQTIMINGINTERVAL, IFixDefs::FLDTAG_ZELQNOSNAPSHOT,
                               IFixDefs::FLDTAG_RESPONSE_FORMAT})
        EXPECT_EQ(message->getFieldKind(absent), transport::FieldKind::None) << absent;

    request->setSubscriptionRequestType(-1);
    EXPECT_EQ(request->build(&connection), nullptr);
}

// Settlement type and format outlive a reset, so code that reuses a request must set them again if
// the next use needs other values.
TEST_F(MarketDataRequest, ResetRestoresTheDefaultsButKeepsSettlementTypeAndFormat)
{
    request->setSettlType("H4");
    request->setResponseFormat("U2");
    request->setTradingSessionSubID("PriceServer");
    request->setTimingInterval(5);
    request->addSymbol("EUR/USD");
    request->reset();
    EXPECT_EQ(request->getSettlType(), "H4");
    EXPECT_EQ(request->getResponseFormat(), "U2");
    EXPECT_EQ(request->getTradingSessionSubID(), "");
    EXPECT_EQ(request->getTimingInterval(), 0);
    EXPECT_TRUE(request->getSymbols().empty());
    EXPECT_EQ(request->getMaxNoSnapshot(), 300);
}

} // namespace
} // namespace ztg
