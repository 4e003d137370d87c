// A received market-data request becomes a CMarketDataRequest holding its fields; one
// without a trading-session group is refused.
#include "protocols/requests/AFixObject.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/FakeTransport.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

using transport::IFixDefs;

// Each test starts from a message made by the library's own sending side, then changes single
// fields to get the odd cases.
class ReceivedMarketDataRequest : public fake::FakeTransportTest
{
protected:
    /// What a peer sends: a bar request for two symbols with both sides and the high.
    OwnedFieldGroup sentRequest()
    {
        const Ref<CMarketDataRequest> sent = makeRef<CMarketDataRequest>();
        sent->setMDReqID("MD-7");
        sent->setSubscriptionRequestType(CMarketDataRequest::Subscribe);
        // The entry types are bit flags joined into one number, and the reading side has to return
        // the same combination.
        sent->setMDEntryTypes(CMarketDataRequest::BidSide | CMarketDataRequest::HighEntry);
        sent->addSymbol("EUR/USD");
        sent->addSymbol("USD/JPY");
        sent->setTradingSessionID("ZELQ");
        sent->setTradingSessionSubID("PriceServer");
        sent->setTimingInterval(5);
        // The whole part counts days and the fraction is the time of day: 0.25 of 24 hours is
        // 06:00. No end date is set, which is why the first test expects 0.0 for it.
        sent->setStartDate(45296.25); // 2024-01-05 06:00:00
        sent->setMaxNoSnapshot(42);
        sent->setSettlType("m5");
        return sent->build(&connection);
    }
};

TEST_F(ReceivedMarketDataRequest, BecomesAMarketDataRequestHoldingItsFields)
{
    const OwnedFieldGroup message = sentRequest();
    // Adopt takes over the reference that fromMessage returns, so the object is released with this
    // variable.
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(message.get()));
    auto *request = dynamic_cast<CMarketDataRequest *>(object.get());
    // The cast gives null for an object of another class, and stopping here keeps the checks below
    // from using a null pointer.
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getType(), 0);
    EXPECT_EQ(request->getMDReqID(), "MD-7");
    EXPECT_EQ(request->getSubscriptionRequestType(), CMarketDataRequest::Subscribe);
    EXPECT_EQ(request->getMDEntryTypes(), CMarketDataRequest::BidSide | CMarketDataRequest::HighEntry);
    // The symbols keep the order in which they were added.
    EXPECT_EQ(request->getSymbols(), (std::vector<std::string>{"EUR/USD", "USD/JPY"}));
    EXPECT_EQ(request->getTradingSessionID(), "ZELQ");
    EXPECT_EQ(request->getTradingSessionSubID(), "PriceServer");
    EXPECT_EQ(request->getTimingInterval(), 5);
    EXPECT_DOUBLE_EQ(request->getStartDate(), 45296.25);
    EXPECT_EQ(request->getEndDate(), 0.0);
    EXPECT_EQ(request->getMaxNoSnapshot(), 42);
    EXPECT_EQ(request->getSettlType(), "m5");
}

TEST_F(ReceivedMarketDataRequest, AnUnknownSubscriptionTypeReadsAsMinusOneAndNoSymbolListMeansNoEntryTypes)
{
    const OwnedFieldGroup message = sentRequest();
    // Replaces the valid type with an unknown one; the request is still created and reports -1.
    message->setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, "9");
    // Removes the symbol list only. The sender had set two entry types, yet they read as 0 below,
    // so a request without symbols loses its entry types too.
    message->setGroupList(IFixDefs::FLDTAG_NORELATEDSYM, nullptr);
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(message.get()));
    auto *request = dynamic_cast<CMarketDataRequest *>(object.get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getSubscriptionRequestType(), -1);
    EXPECT_TRUE(request->getSymbols().empty());
    EXPECT_EQ(request->getMDEntryTypes(), 0);
}

TEST_F(ReceivedMarketDataRequest, WithoutATradingSessionGroupIsRefused)
{
    const OwnedFieldGroup message = sentRequest();
    // The group can be absent in two ways, and both must be refused: here the list is missing
    // altogether, and further down it is present but holds no group.
    message->setGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS, nullptr);
    // A refusal is a null result, so there is no object to adopt.
    EXPECT_EQ(AFixObject::fromMessage(message.get()), nullptr);
    // A fresh message, so that the empty list is the only difference from a valid request.
    const OwnedFieldGroup empty = sentRequest();
    const OwnedFieldGroupList noSessions(connection.getMessageFactory()->createFieldGroupList());
    empty->setGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS, noSessions.get());
    EXPECT_EQ(AFixObject::fromMessage(empty.get()), nullptr);
}

} // namespace
} // namespace ztg
