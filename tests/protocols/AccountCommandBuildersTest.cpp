/*
 * Feeds command maps for subscriptions, order lookups, mail, margin updates and dealer commands to
 * the request factories, and checks what each would send. A map goes through the fixture's
 * outcome, whose result is either the request's ordered name and value pairs or a single "error"
 * pair with the message. Where the command code matters too, the request is created and inspected
 * directly. Tests often change one key of the same map and run it again, so each later check
 * builds on the earlier changes.
 */
#include "OrderBuilderFixture.h"
#include "platform/DateConversions.h"

namespace ztg {
namespace {

using fake::mapOf;
using fake::Parameters;
using fake::Strings;

class AccountCommandTest : public fake::OrderBuilderTest
{
protected:
    // Fills the five fields that every mail here carries; the date keys -105 and -106 are left for
    // each test to add. The keys -100 to -104 come out as Type, Subject, Text, To and Feature.
    static Ref<ValueMap> mailOf(const char *type)
    {
        return mapOf({{param::Command, "SendMail"}, {-100, type}, {-101, "Hello"}, {-102, "Body"}, {-103, "ops"},
                      {-104, "F"}});
    }

    // Seconds, milliseconds and the day of the week stay zero from the initializer.
    static double oleDate(int year, int month, int day, int hour, int minute)
    {
        SYSTEMTIME time{};
        time.wYear = static_cast<uint16_t>(year);
        time.wMonth = static_cast<uint16_t>(month);
        time.wDay = static_cast<uint16_t>(day);
        time.wHour = static_cast<uint16_t>(hour);
        time.wMinute = static_cast<uint16_t>(minute);
        double date = 0;
        EXPECT_TRUE(platform::windowsTimeToOleTime(time, date));
        return date;
    }

    Parameters dealerOutcome(ValueMap &map)
    {
        // The user kind stays dealer for the rest of the test, so trader checks must come before
        // this call.
        session.tradeDesk->userKind = UserDealer;
        return outcome<DealerOrderRequestFactory>(map);
    }
};

// The common fields come first and the extra ones after them, because the lists are compared in
// order.
Parameters mailWith(const char *type, Parameters extra)
{
    Parameters params = {{"Type", type}, {"Subject", "Hello"}, {"Text", "Body"}, {"To", "ops"}, {"Feature", "F"}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

TEST_F(AccountCommandTest, SubscriptionCompletesTheOfferAndSymbolInTheRequestNotInTheHostsMap)
{
    const Parameters subscribed = {{"OfferID", "1"}, {"Status", "T"}, {"Symbol", "EUR/USD"}};
    const Ref<ValueMap> bySymbol = mapOf({{param::Command, "SetSubscriptionStatus"}, {param::Symbol, "EUR/USD"},
                                          {param::SubscriptionStatus, "T"}});
    EXPECT_EQ(outcome(*bySymbol), subscribed);
    // The symbol was enough to find the offer, but the id that was found must go only into the
    // request; the caller may use its map again.
    EXPECT_FALSE(bySymbol->getValue(param::OfferID));
    const Ref<ValueMap> byOffer = mapOf({{param::Command, "SetSubscriptionStatus"}, {param::OfferID, "1"},
                                         {param::SubscriptionStatus, "T"}});
    EXPECT_EQ(outcome(*byOffer), subscribed);
    EXPECT_FALSE(byOffer->getValue(param::Symbol));

    const Parameters absent = {{"error", "OfferID or Symbol is absent."}};
    // The three maps name no offer at all, a symbol without an offer and an unknown offer id. All
    // of them must give the same message.
    for (const Strings &map : {Strings{{param::SubscriptionStatus, "T"}},
                               Strings{{param::Symbol, "GBP/XYZ"}, {param::SubscriptionStatus, "T"}},
                               Strings{{param::OfferID, "9"}, {param::SubscriptionStatus, "T"}}}) {
        const Ref<ValueMap> refused = mapOf(map);
        refused->setString(param::Command, "SetSubscriptionStatus");
        EXPECT_EQ(outcome(*refused), absent);
    }
}

TEST_F(AccountCommandTest, LastOrderUpdateSearchesByAServerFieldForTheAccount)
{
    // Key 31 names the field to search by and key 32 holds its value, so the pair goes out as
    // OrderID=O5. The account name is sent twice, ahead of that pair.
    const Ref<ValueMap> map = mapOf({{param::Command, "GetLastOrderUpdate"}, {31, "OrderID"}, {32, "O5"},
                                     {param::AccountName, "acct"}});
    const Ref<CommandRequest> request = create(*map);
    ASSERT_TRUE(request) << lastError;
    EXPECT_EQ(request->getCommandCode(), 117u);
    EXPECT_EQ(fake::paramsOf(*request), (Parameters{{"AcctReportID", "acct"}, {"ReportID", "acct"}, {"OrderID", "O5"}}));

    // ReportID already carries the account, and it is refused as a search field.
    map->setString(31, "ReportID");
    EXPECT_EQ(outcome(*map), (Parameters{{"error", "GetLastOrderUpdate cannot search by 'ReportID'."}}));
    // A null string makes the key count as absent, so the error changes from a wrong field to a
    // missing one.
    map->setString(31, nullptr);
    EXPECT_EQ(outcome(*map), (Parameters{{"error", "The required parameter 'FieldName' must be specified"}}));
}

TEST_F(AccountCommandTest, MailSendsItsDatesAsMonthDayYearHourMinuteSecond)
{
    const Ref<ValueMap> deleted = mailOf("1");
    deleted->setDouble(-105, oleDate(2024, 1, 5, 9, 30));
    // Type 1 has no use for -106: only the deletion date is sent.
    deleted->setDouble(-106, oleDate(2024, 1, 6, 10, 0));
    EXPECT_EQ(outcome(*deleted), mailWith("1", {{"Delete", "01052024093000"}}));

    const Ref<ValueMap> delivered = mailOf("3");
    delivered->setDouble(-106, oleDate(2024, 1, 6, 10, 0));
    EXPECT_EQ(outcome(*delivered), mailWith("3", {{"aDeliver", "01062024100000"}}));
    // A whole number is taken as a date as well: 45296 is 2024-01-05 at midnight. Delete goes
    // before aDeliver, although its key was set later.
    delivered->setInt(-105, 45296);
    EXPECT_EQ(outcome(*delivered), mailWith("3", {{"Delete", "01052024000000"}, {"aDeliver", "01062024100000"}}));

    const Ref<ValueMap> textDate = mailOf("1");
    // Text is refused and not parsed, and the message uses the name that is sent, not the key.
    textDate->setString(-105, "tomorrow");
    EXPECT_EQ(outcome(*textDate), (Parameters{{"error", "The value of 'Delete' is not a date."}}));
    const Ref<ValueMap> withoutType = mailOf("1");
    withoutType->setString(-100, nullptr);
    EXPECT_EQ(outcome(*withoutType), (Parameters{{"error", "The required parameter 'Type' must be specified"}}));
}

TEST_F(AccountCommandTest, MarginRequirementsUpdateIsABareCommandForTraders)
{
    // The account id is there to show that it is not passed on.
    const Ref<ValueMap> map = mapOf({{param::Command, "UpdateMarginRequirements"}, {param::AccountID, "A1"}});
    const Ref<CommandRequest> request = create(*map);
    ASSERT_TRUE(request) << lastError;
    EXPECT_EQ(request->getCommandCode(), 138u);
    EXPECT_EQ(fake::paramsOf(*request), Parameters{});
}

// Flags may be given as a boolean, a number or text, and go out as Y or N after the other fields.
TEST_F(AccountCommandTest, DealerSetCommandsSendTheirFlagsLastAsYOrN)
{
    const Ref<ValueMap> market = mapOf({{param::Command, "SetMarket"}, {param::Msg, "m"}});
    market->setBoolean(param::Status, true);
    market->setBoolean(param::IntrFlag, false);
    EXPECT_EQ(dealerOutcome(*market), (Parameters{{"Msg", "m"}, {"Status", "Y"}, {"IntrFlag", "N"}}));
    // A lower case y is accepted and sent as Y.
    market->setString(param::IntrFlag, "y");
    EXPECT_EQ(dealerOutcome(*market), (Parameters{{"Msg", "m"}, {"Status", "Y"}, {"IntrFlag", "Y"}}));
    // A double is refused even when it equals 1; the forms named in the message are accepted as
    // integers or text, not as a double.
    market->setDouble(param::Status, 1.0);
    EXPECT_EQ(dealerOutcome(*market), (Parameters{{"error", "The value of 'Status' is not a flag (true or false, Y or N, "
                                                            "1 or 0)."}}));

    const Ref<ValueMap> trading = mapOf({{param::Command, "SetTradingProperties"}, {param::SeatBelt, "1"},
                                         {param::CondDistance, "2"}, {param::CondDistanceE, "3"},
                                         {param::MaxQuantity, "4"}, {param::CrossCurrency, "5"},
                                         {param::PanicLevel, "6"}, {param::IntrMultNone, "7"}});
    // Only one of the five flags is on, so a flag sent under another's name would show up in the
    // comparison.
    for (const int flag : {param::OrderPrice, param::AutoMrgn, param::PanicFlg, param::GoneToPeeFlg, param::ManualPrices})
        trading->setInt(flag, flag == param::PanicFlg ? 1 : 0);
    EXPECT_EQ(dealerOutcome(*trading),
              (Parameters{{"SeatBelt", "1"}, {"CondDistance", "2"}, {"CondDistanceE", "3"}, {"MaxQuantity", "4"},
                          {"CrossCurrency", "5"}, {"PanicLevel", "6"}, {"IntrMultNone", "7"}, {"OrderPrice", "N"},
                          {"AutoMrgn", "N"}, {"PanicFlg", "Y"}, {"GoneToPeeFlg", "N"}, {"ManualPrices", "N"}}));
}

TEST_F(AccountCommandTest, DealerAcceptanceNeedsItsRateAndCarriesTheCustomId)
{
    const Ref<ValueMap> map = mapOf({{param::Command, "AcceptOrderByDealer"}, {param::OrderID, "O1"},
                                     {param::CustomID, "c"}});
    // The rate is checked before anything is built. The refused map can then be completed and used
    // again, and its custom id goes out as QTXT.
    EXPECT_EQ(dealerOutcome(*map), (Parameters{{"error", "The required parameter 'Rate' must be specified"}}));
    map->setString(param::Rate, "1.5");
    EXPECT_EQ(dealerOutcome(*map), (Parameters{{"OrderID", "O1"}, {"Rate", "1.5"}, {"QTXT", "c"}}));
}

} // namespace
} // namespace ztg
