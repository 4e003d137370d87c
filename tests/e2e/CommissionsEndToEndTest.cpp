// The session's commissions over loopback against the sample data: the login asks for
// the rules (159) and the discount calendars (160), the provider turns them into
// descriptions and the trades into their close commission; a disabled calendar, a
// rejected request and the end of the session change what the host sees.
#include "IZTGCommissionsProvider.h"
#include "IZTGTableManager.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "common/DigitTimestamp.h"
#include "e2e/SampleDataEndToEnd.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {
namespace {

// Statuses are kept in order of arrival. The mutex lets the test thread read them while the
// provider reports from another thread, and heard() returns a copy so that comparing needs no
// lock.
class StatusListener final : public TThreadSafeAddRefImpl<IZTGCommissionProviderListener>
{
public:
    void onStatusChanged(ZTGCommissionStatus status) override
    {
        const std::lock_guard guard(m_mutex);
        m_heard.push_back(status);
    }
    void onReserved() override {}
    std::vector<int> heard() const
    {
        const std::lock_guard guard(m_mutex);
        return m_heard;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_heard;
};

// A test first sets extraProperties, commissionsReject or calendarAnswer, then calls start(),
// which brings up the server with them. Setting them after start() changes nothing, because
// adjustData has already read them.
class CommissionsEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The base goes first: the lines below remove and extend rules, instruments and trades
        // that it has put in.
        SampleDataEndToEnd::adjustData(data);
        // The book answers the trades of the account itself.
        std::erase_if(data.rules, [](const sim::SimRule &rule) { return rule.commandCode == "44"; });
        // This is the one trade whose close commission the tests read: account 1001 buys 10000 of
        // offer 1. closeCommissionOfTrade() looks it up by the id 71.
        data.trades.push_back({"71", {{"account", "1001"}, {"offer", "1"}, {"buy_sell", "B"}, {"amount", "10000"},
                                      {"open_rate", "1.08"}}});
        for (sim::SimRecord &instrument : data.instruments)
            if (instrument.name == "EUR/USD")
                instrument.fields.emplace_back("type", "1"); // Forex
        for (const auto &[name, value] : extraProperties)
            data.systemProperties.emplace_back(name, value);
        if (!calendarAnswer.empty()) {
            sim::SimRule calendar;
            calendar.commandCode = "160";
            // The text is captured by copy, so the answer does not depend on the fixture's field.
            // The response carries the id of the request it answers.
            calendar.answer = [text = calendarAnswer](const sim::SimRequest &r) {
                return sim::qelResponse(r.requestId, text);
            };
            // The rule goes to the front, so that it stands before a rule the sample data may hold
            // for the same command.
            data.rules.insert(data.rules.begin(), std::move(calendar));
        }
        if (!commissionsReject.empty()) {
            sim::SimRule reject;
            reject.commandCode = "159";
            reject.action = sim::SimRule::Action::Reject;
            reject.rejectText = commissionsReject;
            data.rules.insert(data.rules.begin(), std::move(reject));
        }
    }

    // This is empty because gtest calls it before the test body, when the test has not yet chosen
    // its data. start() runs the base's set-up instead.
    void SetUp() override {}
    // Call this once per test, after the data is chosen and before the login. A failed ASSERT in
    // here returns from start() only; the test body goes on.
    void start()
    {
        SampleDataEndToEnd::SetUp();
        session->useTableManager(Yes, nullptr);
        provider = Ref<IZTGCommissionsProvider>::adopt(session->getCommissionsProvider());
        ASSERT_TRUE(provider);
        // Subscribing before the login lets the listener hear the first Loading, which the tests
        // expect at the head of the list.
        provider->subscribe(listener.get());
    }
    void TearDown() override
    {
        // The provider is null if start() did not get that far or if the test has released it.
        // Unsubscribing comes before the base ends the session.
        if (provider)
            provider->unsubscribe(listener.get());
        SampleDataEndToEnd::TearDown();
    }

    // The count covers everything the server has received since its start, so it grows over
    // reloads and reconnections: one load gives 1, a reload makes it 2.
    int received(const char *command) const
    {
        int count = 0;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            count += message.commandCode == command;
        return count;
    }
    // Returns -1 until the table manager, the trades table and row 71 are all there. A poll can so
    // tell a trade that is not loaded yet from one whose commission is 0.
    double closeCommissionOfTrade()
    {
        const Ref<IZTGTableManager> tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
        // A missing manager gives a null table, and dynamic_cast of null is null, so the one check
        // below covers both.
        const Ref<IZTGTable> trades = Ref<IZTGTable>::adopt(tables ? tables->getTable(Trades) : nullptr);
        auto *typed = dynamic_cast<IZTGTradesTable *>(trades.get());
        IZTGTradeTableRow *row = nullptr;
        if (!typed || !typed->findRow("71", row))
            return -1;
        const Ref<IZTGTradeTableRow> trade = Ref<IZTGTradeTableRow>::adopt(row);
        return trade->getCloseCommission();
    }

    std::vector<std::pair<std::string, std::string>> extraProperties;
    // When not empty, request 159 is rejected with this text; when empty, the sample data's answer
    // stands.
    std::string commissionsReject;
    // When not empty, this is the whole answer to request 160; when empty, the sample data's
    // calendar stands.
    std::string calendarAnswer;
    Ref<IZTGCommissionsProvider> provider;
    const Ref<StatusListener> listener = makeRef<StatusListener>();
};

TEST_F(CommissionsEndToEndTest, TheLoginLoadsTheRulesAndTheTradesTheirCloseCommission)
{
    start();
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    // Comparing the whole list also shows that the login loads once: a second load would add
    // further statuses.
    EXPECT_EQ(listener->heard(), (std::vector<int>{CommissionStatusLoading, CommissionStatusReady}));
    EXPECT_EQ(received("159"), 1);
    EXPECT_EQ(received("160"), 1);
    const Ref<IZTGCommissionDescriptionsCollection> rules =
        Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions("1", "P1"));
    ASSERT_EQ(rules->size(), 1);
    const Ref<IZTGCommissionDescription> rule = Ref<IZTGCommissionDescription>::adopt(rules->get(0));
    EXPECT_EQ(rule->getStage(), 2);
    EXPECT_EQ(rule->getUnitType(), 0);
    // The rule keeps its 15 percent even while no calendar is in force. If it were applied, the
    // 0.15 below would become 0.1275.
    EXPECT_EQ(rule->getDiscountPercent(), 15);
    // The calendar of January 2000 is long over: no discount.
    EXPECT_TRUE(eventually([&] { return closeCommissionOfTrade() == 0.15; })) << closeCommissionOfTrade();

    ASSERT_TRUE(logoutAndWait());
    // After the logout the provider must still answer, with an empty collection rather than null:
    // the next check calls size() on it directly.
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
    EXPECT_EQ(Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions("1", "P1"))->size(),
              0);
}

TEST_F(CommissionsEndToEndTest, TheDiscountStartsOneSecondAfterTheCalendarsValidFromInServerTime)
{
    // The calendar runs from midnight on 1 January 2026 to midnight on 1 January 2027.
    calendarAnswer = "0;\nNew year;15 percent off;01012026000000;01012027000000\n";
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    const Ref<IZTGTableManager> tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
    const Ref<IZTGTable> offers = Ref<IZTGTable>::adopt(tables->getTable(Offers));
    const Ref<IZTGTable> accounts = Ref<IZTGTable>::adopt(tables->getTable(Accounts));
    IZTGOfferTableRow *offerRow = nullptr;
    IZTGAccountTableRow *accountRow = nullptr;
    ASSERT_TRUE(dynamic_cast<IZTGOffersTable *>(offers.get())->findRow("1", offerRow));
    const Ref<IZTGOfferTableRow> offer = Ref<IZTGOfferTableRow>::adopt(offerRow);
    ASSERT_TRUE(dynamic_cast<IZTGAccountsTable *>(accounts.get())->findRow("1001", accountRow));
    const Ref<IZTGAccountTableRow> account = Ref<IZTGAccountTableRow>::adopt(accountRow);

    struct Case
    {
        const char *serverTime;
        double close;
    };
    // Both ends lie outside the discount. At the start itself the commission is still 0.15; one
    // second later it is 0.15 less 15 percent, 0.1275, expected as 0.13 in two decimals; at the
    // end it is 0.15 again.
    const Case cases[] = {{"01012026000000", 0.15}, {"01012026000001", 0.13}, {"01012027000000", 0.15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serverTime);
        server->push(sim::qelUpdateAt(c.serverTime));
        // The push arrives asynchronously, so the calculation must wait until the session has
        // taken over the new server time; otherwise it could still use the previous case's time.
        ASSERT_TRUE(eventually([&] { return session->getServerTime() == parseDigitTimestamp(c.serverTime); }));
        EXPECT_DOUBLE_EQ(provider->calcCloseCommission(offer.get(), account.get(), 10000, "B", 0), c.close);
    }
}

// Ready must be reached from the answer to 159 alone. Waiting for a calendar that was never asked
// for would leave the status at Loading.
TEST_F(CommissionsEndToEndTest, ADisabledCalendarSendsOnlyTheRulesRequest)
{
    extraProperties = {{"DISCOUNTCOMMISSION_CALENDAR_DISABLED", "Y"}};
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    EXPECT_EQ(listener->heard(), (std::vector<int>{CommissionStatusLoading, CommissionStatusReady}));
    EXPECT_EQ(received("159"), 1);
    EXPECT_EQ(received("160"), 0);
}

class CalendarFlagEndToEndTest : public CommissionsEndToEndTest, public ::testing::WithParamInterface<const char *>
{
};

// The property is compared exactly, with case and length: "y" and "YES" both leave the calendars
// on, so one request 160 goes out.
TEST_P(CalendarFlagEndToEndTest, AnythingButAnExactYStillAsksForTheCalendars)
{
    extraProperties = {{"DISCOUNTCOMMISSION_CALENDAR_DISABLED", GetParam()}};
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    EXPECT_EQ(received("159"), 1);
    EXPECT_EQ(received("160"), 1);
}

INSTANTIATE_TEST_SUITE_P(LowerCaseOrLonger, CalendarFlagEndToEndTest, ::testing::Values("y", "YES"));

TEST_F(CommissionsEndToEndTest, ARejectedRulesRequestLeavesNothingLoaded)
{
    commissionsReject = "No commissions today.";
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // This waits for the second status instead of polling getStatus(): the provider is NotLoaded
    // before the load as well, so such a poll could succeed before the rejection has arrived.
    ASSERT_TRUE(eventually([&] { return listener->heard().size() == 2; }));
    EXPECT_EQ(listener->heard(), (std::vector<int>{CommissionStatusLoading, CommissionStatusNotLoaded}));
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
}

TEST_F(CommissionsEndToEndTest, ARejectedRulesRequestStillLoadsTheTradingTablesOnce)
{
    commissionsReject = "No commissions today.";
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // The book answers the trades: once their row is in, the trades' load is over.
    ASSERT_TRUE(eventually([&] { return closeCommissionOfTrade() == 0; }));
    const Ref<IZTGTableManager> tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
    ASSERT_TRUE(eventually([&] { return tables->getStatus() != TablesLoading; }));
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
    // The orders may be fetched by either command, so the two counts are added. A sum of 1 rules
    // out both a missing load and a second one; the trades are checked the same way.
    EXPECT_EQ(qelCommands(8).size() + qelCommands(46).size(), 1u) << "orders once";
    EXPECT_EQ(qelCommands(10).size() + qelCommands(44).size(), 1u) << "trades once";
    EXPECT_EQ(qelCommands(67).size(), 1u) << "closed trades once";
}

TEST_F(CommissionsEndToEndTest, AnAccountUpdateNamingItsTradingProfileReloadsTheRules)
{
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    const Ref<IZTGTableManager> tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
    const Ref<IZTGTable> accounts = Ref<IZTGTable>::adopt(tables->getTable(Accounts));
    IZTGAccountTableRow *accountRow = nullptr;
    ASSERT_TRUE(dynamic_cast<IZTGAccountsTable *>(accounts.get())->findRow("1001", accountRow));
    const std::string leverage = Ref<IZTGAccountTableRow>::adopt(accountRow)->getLeverageProfileID();
    // Builds an account row with the given letters in column 33. The present leverage profile is
    // repeated in column 45, so that this column brings no change of its own.
    const auto accountUpdate = [&](const char *letters) {
        return std::string("ACCT;I;")
            .append(sim::buildResultRow("ACCT", {{0, "1001"}, {33, letters}, {45, leverage}}))
            .append("\n");
    };
    // "U" names a profile the commissions do not follow; "A" their own. The pushes keep
    // their order, so once the reload is seen the first update has been handled too.
    server->push(sim::qelUpdateAt("01152024103000", accountUpdate("U")));
    server->push(sim::qelUpdateAt("01152024103001", accountUpdate("A")));
    ASSERT_TRUE(eventually([&] { return received("159") == 2; }));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    // The login and the "A" update make 2. Had "U" caused a reload too, the count would be 3.
    EXPECT_EQ(received("159"), 2);
}

TEST_F(CommissionsEndToEndTest, EachReturnOfTheTradingLinkLoadsTheRulesMarkupsAndTradingTablesAgain)
{
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    // The first load of the closed trades must be through before a link is dropped, so that the
    // counts below start from a known 1.
    ASSERT_TRUE(eventually([&] { return qelCommands(67).size() == 1; }));
    struct Case
    {
        const char *name;
        sim::ReconnectPolicy policy;
    };
    // The first policy lets the old session go on after the drop, the second makes the client log
    // in afresh. Both must lead to a full load.
    const Case cases[] = {{"the session resumed", sim::ReconnectPolicy::Accept},
                          {"a new login", sim::ReconnectPolicy::CloseSessions}};
    // The login's own load is the 1. The counts are totals, so the first case waits for 2 and the
    // second for 3.
    int loads = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++loads;
        // The policy is set before the drop, because the client may reconnect at once.
        server->setReconnectPolicy(c.policy);
        server->dropLinks(sim::SimTarget::trading());
        ASSERT_TRUE(eventually([&] { return received("159") == loads; }));
        ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
        EXPECT_TRUE(eventually([&] { return static_cast<int>(qelCommands(164).size()) == loads; }));
        EXPECT_TRUE(eventually([&] { return static_cast<int>(qelCommands(67).size()) == loads; }))
            << "the closed trades load again once the rules and markups have settled";
        EXPECT_TRUE(reaches(Connected));
    }
}

TEST_F(CommissionsEndToEndTest, AProviderKeptAfterItsSessionAnswersZeroAndNotLoaded)
{
    start();
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    ASSERT_TRUE(eventually([&] { return provider->getStatus() == CommissionStatusReady; }));
    provider->unsubscribe(listener.get());
    closeSession(); // logs out and releases the session
    EXPECT_EQ(provider->getStatus(), CommissionStatusNotLoaded);
    // Null rows are enough here: with its session gone, the provider answers 0 whatever it is
    // asked.
    EXPECT_EQ(provider->calcOpenCommission(nullptr, nullptr, 10000, "B", 0), 0);
    EXPECT_EQ(Ref<IZTGCommissionDescriptionsCollection>::adopt(provider->getCommissionDescriptions("1", "P1"))->size(),
              0);
    // Releasing the provider here makes TearDown skip its unsubscription, which this test has
    // already done.
    provider.reset();
}

} // namespace
} // namespace ztg::test
