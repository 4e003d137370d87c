// A login's trade desk over loopback against the simulated server with its sample data:
// built at once from the results that come with the login, or from the answers of the
// initial requests when a result is withheld; what the host then reads of it.
#include "IZTGLoginRules.h"
#include "IZTGTradingSettingsProvider.h"
#include "calculators/permissions/PermissionChecker.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

class TradeDeskEndToEndTest : public SampleDataEndToEnd
{
protected:
    /// The command codes of the QEL requests the server received, in order.
    std::vector<std::string> commandsReceived() const
    {
        // Codes 159 and 160 are left out so that tests can compare the list exactly, whether or
        // not those requests have arrived yet.
        std::vector<std::string> codes;
        for (const sim::SimLoggedMessage &message : server->receivedMessages())
            if (message.type == transport::IFixDefs::MSGTYPE_ZELQREQUEST && !message.commandCode.empty() &&
                message.commandCode != "159" && message.commandCode != "160") // the commissions follow a login
                codes.push_back(message.commandCode);
        return codes;
    }

    /// The server answers command code with qelText instead of its own result.
    void answerCommand(const std::string &code, const std::string &qelText)
    {
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        rule.commandCode = code;
        // The text is captured by value because the rule answers long after this call has
        // returned. The answer carries the id of the request, which ties it to the request it
        // belongs to.
        rule.answer = [qelText](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, qelText); };
        server->addRule(std::move(rule));
    }

    Ref<IZTGLoginRules> loginRules() { return Ref<IZTGLoginRules>::adopt(session->getLoginRules()); }
};

TEST_F(TradeDeskEndToEndTest, TheSampleLoginBuildsItsTradeDeskFromTheLoginResults)
{
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // Compares the whole list, so a further status or a failure text would also fail the test.
    EXPECT_EQ(host->events(), heard({status(Connecting), status(Connected)}));
    EXPECT_TRUE(commandsReceived().empty()) << "every result came with the login";
    EXPECT_EQ(session->getUserKind(), UserTrader);

    const Ref<IZTGLoginRules> rules = loginRules();
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->isTableLoadedByDefault(Offers));
    EXPECT_TRUE(rules->isTableLoadedByDefault(Accounts));
    // Orders are the contrast to the two tables above: the login does not bring them.
    EXPECT_FALSE(rules->isTableLoadedByDefault(Orders));
    const auto settings = Ref<IZTGResponse>::adopt(rules->getSystemSettingsResponse());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->getType(), GetSystemProperties);
    EXPECT_STREQ(settings->getRequestID(), "");
    const auto offers = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Offers));
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->getType(), GetOffers);

    const auto converter = Ref<IZTGTimeConverter>::adopt(session->getTimeConverter());
    // 45478.5 is noon on 5 July 2024. Berlin is two hours ahead of UTC in summer, and 2/24 of a
    // day is 0.083333333, which leaves 45478.416666667.
    EXPECT_NEAR(converter->convert(45478.5, Server, UTC), 45478.416666667, 1e-9) << "Europe/Berlin in summer";

    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    ASSERT_TRUE(requests);
    const auto timeframes = Ref<IZTGTimeframeCollection>::adopt(requests->getTimeFrameCollection());
    const auto h4 = Ref<IZTGTimeframe>::adopt(timeframes->getByID("H4"));
    ASSERT_TRUE(h4);
    EXPECT_EQ(h4->getQueryDepth(), 500);

    const auto refresh = Ref<IZTGRequest>::adopt(requests->createRefreshTableRequest(Offers));
    ASSERT_TRUE(refresh) << (requests->getLastError() ? requests->getLastError() : "");
    // asCommand gives the request as a command so that its code can be read; a refresh of the
    // offers is command 9.
    const CommandRequest *command = asCommand(refresh.get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getCommandCode(), 9u);
}

TEST_F(TradeDeskEndToEndTest, AForcedPasswordChangeCompletesTheLoginAskingForIt)
{
    // The override is a property of the account, so it reaches the session with the login's
    // results and no further request is needed.
    changeDemo([](sim::SimAccount &demo) { demo.propertyOverrides = {{"FORCE_PASSWORD_CHANGE", "Y"}}; });
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(ConnectedWithNeedToChangePassword));
    // The status takes the place of Connected instead of following it.
    EXPECT_EQ(host->events(), heard({status(Connecting), status(ConnectedWithNeedToChangePassword)}));
}

TEST_F(TradeDeskEndToEndTest, AWithheldResultIsAskedForAndTheLoginCompletesWithBothAnswers)
{
    changeDemo([](sim::SimAccount &demo) {
        // One withheld result is enough for the login to send both initial requests: the server
        // sees 3 and then 139, although the result for 3 was not withheld.
        demo.withheldExtra = {"139"};
        demo.userKind = UserCustomer;
    });
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    EXPECT_EQ(host->events(), heard({status(Connecting), status(Connected)}));
    EXPECT_THAT(commandsReceived(), ElementsAre("3", "139"));
    EXPECT_EQ(session->getUserKind(), UserCustomer) << "the login's kind, not always a trader's";
    const auto converter = Ref<IZTGTimeConverter>::adopt(session->getTimeConverter());
    // The same conversion as for a desk built from the login's results, so both ways of building
    // it lead to the same time zone.
    EXPECT_NEAR(converter->convert(45478.5, Server, UTC), 45478.416666667, 1e-9);
    const Ref<IZTGLoginRules> rules = loginRules();
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->isTableLoadedByDefault(Offers));
}

TEST_F(TradeDeskEndToEndTest, TheLoginRulesHoldTheTradeDesksPermissionCheckerOnEitherPath)
{
    // The empty set leads to a desk built from the login's results, and 139 to one built from the
    // answers to the initial requests. The expectations are the same for both.
    const struct
    {
        std::set<std::string> withheld;
    } cases[] = {{{}}, {{"139"}}};
    for (const auto &c : cases) {
        // Sets all three fields in each pass, since changes to the account last beyond a login.
        changeDemo([&](sim::SimAccount &demo) {
            demo.withheldExtra = c.withheld;
            demo.userKind = UserCustomer;
            demo.propertyOverrides = {{"CP_88", "Y"}, {"CP_86", "N"}, {"TP_86", "Y"}};
        });
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(reaches(Connected)) << c.withheld.size();
        const Ref<IZTGLoginRules> rules = loginRules();
        ASSERT_TRUE(rules);
        const auto checker = Ref<IZTGPermissionChecker>::adopt(rules->getPermissionChecker());
        const auto desk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        ASSERT_TRUE(checker && desk);
        // Both owners have to hand out one and the same checker, not two that merely agree.
        EXPECT_EQ(checker, Ref<IZTGPermissionChecker>::adopt(desk->getPermissionChecker()));
        // getPropertyPermission is called on the concrete class, so the cast is checked before
        // use.
        auto *own = dynamic_cast<PermissionChecker *>(checker.get());
        ASSERT_TRUE(own);
        // Property 88 follows CP_88, which is Y. For 86 the two prefixes disagree, CP_86 being N
        // and TP_86 Y, so a false answer shows which of them was read.
        EXPECT_TRUE(own->getPropertyPermission(88));
        EXPECT_FALSE(own->getPropertyPermission(86)) << "a customer reads CP_, not TP_";
        EXPECT_TRUE(Ref<IZTGTradingSettingsProvider>::adopt(rules->getTradingSettingsProvider()));
        // The next case needs a fresh login, and the session has to be disconnected before it
        // starts.
        session->logout();
        ASSERT_TRUE(reaches(Disconnected));
    }
}

TEST_F(TradeDeskEndToEndTest, ACustomerLoginKeepsTheOrderCommandsOfTraders)
{
    changeDemo([](sim::SimAccount &demo) { demo.userKind = UserCustomer; });
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    // Command 19 is the one a customer login holds back. Command 3 follows as a marker: waiting
    // for it gives the held-back request time to show up, had it been sent.
    session->sendRequest(makeRef<CommandRequest>("delete-order", 19).get());
    session->sendRequest(makeRef<CommandRequest>("properties", 3).get());
    ASSERT_TRUE(eventually([&] { return serverReceived("properties"); }));
    EXPECT_FALSE(serverReceived("delete-order")) << "sent before the one the server has";
}

TEST_F(TradeDeskEndToEndTest, AFailedInitialRequestFailsTheLoginWithTheServersText)
{
    // The first answer carries a message of the server, which is passed on to the host. The second
    // cannot be parsed, so the host hears the session's own text.
    const struct
    {
        const char *answer;
        const char *heardText;
    } cases[] = {
        {"12;No instruments;", "failed:No instruments"},
        {"", "failed:Cannot parse the response."},
    };
    for (const auto &c : cases) {
        // Drops the answer of the previous case, so that one rule for 139 is in force.
        server->clearRules();
        changeDemo([](sim::SimAccount &demo) { demo.withheldExtra = {"139"}; });
        answerCommand("139", c.answer);
        // The host's events pile up over both logins. Waiting from this position keeps the second
        // case from being satisfied by the first one's Disconnected, and the slice below starts
        // here too.
        const std::size_t before = host->events().size();
        ASSERT_TRUE(loginDemo());
        ASSERT_TRUE(host->waitFor(Disconnected, before)) << c.answer;
        ASSERT_TRUE(reaches(Disconnected));
        const std::vector<std::string> events = host->events();
        const std::vector<std::string> thisLogin(events.begin() + static_cast<std::ptrdiff_t>(before), events.end());
        EXPECT_EQ(thisLogin.front(), status(Connecting));
        EXPECT_THAT(thisLogin, ::testing::Contains(c.heardText)) << c.answer;
        EXPECT_EQ(thisLogin.back(), status(Disconnected));
        EXPECT_EQ(std::count(thisLogin.begin(), thisLogin.end(), status(Connected)), 0);
        // A failed login leaves nothing behind: the user kind is back to undefined and there are
        // no rules, as before a login.
        EXPECT_EQ(session->getUserKind(), UserUndefined);
        EXPECT_EQ(session->getLoginRules(), nullptr);
    }
}

TEST_F(TradeDeskEndToEndTest, ARejectedInitialRequestFailsTheLogin)
{
    changeDemo([](sim::SimAccount &demo) { demo.withheldExtra = {"3"}; });
    sim::SimRule reject;
    reject.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    reject.commandCode = "3";
    // Differs from the test above in that the server rejects the request itself instead of
    // answering it with a result that reports an error.
    reject.action = sim::SimRule::Action::Reject;
    reject.rejectText = "No properties";
    server->addRule(std::move(reject));
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(host->waitFor(Disconnected));
    const std::vector<std::string> events = host->events();
    // front() needs at least one event, so an empty list has to stop the test here.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), status(Connecting));
    // Checks the prefix alone and leaves the wording after it open.
    EXPECT_THAT(events, ::testing::Contains(::testing::HasSubstr("failed:")));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains(status(Connected))));
}

TEST_F(TradeDeskEndToEndTest, AnInitialRequestUnansweredForTheTcpTimeOutFailsTheLogin)
{
    // Has to be set before the login whose requests it limits. A short value keeps the test from
    // waiting out the usual one.
    transport::ConnectionManagerEx::setTcpTimeout(300);
    changeDemo([](sim::SimAccount &demo) { demo.withheldExtra = {"139"}; });
    sim::SimRule silent;
    silent.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    silent.commandCode = "139";
    // The request is received and left without any answer, so nothing but the timeout can end this
    // login.
    silent.action = sim::SimRule::Action::Ignore;
    server->addRule(std::move(silent));
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(host->waitFor(Disconnected));
    // The setting is static and would carry over into later tests, so it is put back as soon as
    // the login has failed.
    transport::ConnectionManagerEx::setTcpTimeout(5000);
    const std::vector<std::string> events = host->events();
    EXPECT_EQ(events.front(), status(Connecting));
    EXPECT_THAT(events, ::testing::Contains("failed:The server did not answer the requests of the login in time."));
    EXPECT_THAT(events, ::testing::Not(::testing::Contains(status(Connected))));
}

} // namespace
} // namespace ztg::test
