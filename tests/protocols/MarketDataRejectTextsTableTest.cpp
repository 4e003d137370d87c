// The host's text of a market-data reject for each reason the protocol defines, checked
// in full against a copy of the protocol's reasons and texts written out on its own.
#include "protocols/requests/AFixObject.h"
#include "protocols/ReceivedMessages.h"
#include "protocols/responses/ResponseCreation.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

using transport::IFixDefs;

struct ReasonRow
{
    const char *reason; // the reason as it comes on the wire
    const char *text;   // what the host reads for it
};

constexpr ReasonRow kReasons[] = {
    {IFixDefs::MDREQREJREASON_UNKNOWNSYMBOL, "'unknown symbol'"},
    {IFixDefs::MDREQREJREASON_DUPLICATEDMDREQID, "'duplicate MDReqID'"},
    {IFixDefs::MDREQREJREASON_PERMISSIONS, "'insufficient permissions'"},
    {IFixDefs::MDREQREJREASON_SUBSCRIPTIONREQUESTTYPE, "'unsupported SubscriptionRequestType'"},
    {IFixDefs::MDREQREJREASON_MDENTRYTYPE, "'unsupported MDEntryType'"},
    {IFixDefs::MDREQREJREASON_TRADINGSESSIONID, "'unsupported TradingSessionID'"},
    {IFixDefs::MDREQREJREASON_UNSUPPORTEDSCOPE, "'unsupported scope'"},
};

std::string rejectTextOf(const char *reason, const char *text)
{
    fake::FakeFieldGroup message = fake::marketDataReject("M1", reason, text);
    const Ref<AFixObject> object = Ref<AFixObject>::adopt(AFixObject::fromMessage(&message));
    return getRejectText(object.get());
}

TEST(MarketDataRejectTextsTable, EveryReasonNamesItsText)
{
    for (const ReasonRow &row : kReasons) {
        std::string reason = "Reason=";
        reason.append(row.text);
        EXPECT_EQ(rejectTextOf(row.reason, nullptr), reason + ", Description='no data from server'") << row.reason;
        EXPECT_EQ(rejectTextOf(row.reason, "why"), reason + ", Description=why") << row.reason;
    }
}

TEST(MarketDataRejectTextsTable, AReasonOutsideTheTableHasAnEmptyText)
{
    EXPECT_EQ(rejectTextOf("not a reason", "why"), "Reason=, Description=why");
}

} // namespace
} // namespace ztg
