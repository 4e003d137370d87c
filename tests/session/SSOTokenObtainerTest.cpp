// One token exchange over a real connection to the simulated server: the answers that
// give a token and those that give an error, an answer for another request, silence, a
// lost connection and a cancel by destruction.
#include "session/SSOTokenObtainer.h"
#include "SimMessages.h"
#include "transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace ztg {
namespace {

using namespace std::chrono_literals;
using transport::IFixDefs;

// The first value is the limit for the wait, kept short because the test of a silent server has to
// sit it out.
constexpr SSOTokenObtainer::Timing kShort{300ms, 50ms};

class SSOTokenObtainerTest : public transport::testing::SimulatedServerTest
{
protected:
    /// The server answers token requests with what answer builds from the request id.
    void answerWith(std::function<transport::FieldGroup(const std::string &)> answer)
    {
        sim::SimRule rule;
        rule.messageType = IFixDefs::MSGTYPE_USERREQUEST;
        // The builder is captured by value because the rule lives on in the server after this call
        // has returned.
        rule.answer = [answer](const sim::SimRequest &request) { return answer(request.requestId); };
        server->addRule(std::move(rule));
    }
    void ignoreTokenRequests()
    {
        sim::SimRule rule;
        rule.messageType = IFixDefs::MSGTYPE_USERREQUEST;
        rule.action = sim::SimRule::Action::Ignore;
        server->addRule(std::move(rule));
    }
};

TEST_F(SSOTokenObtainerTest, StatusTextOfTheMatchingResponseIsTheTokenUnlessItNamesAnError)
{
    struct Case
    {
        const char *answer; // null: no status text at all
        const char *token;
        const char *error;
    };
    // An ORA- code, or errorCode= after a space, turns the status text into the error and leaves
    // the token empty. A text that begins with errorCode= lacks that space and counts as a token.
    // A missing text has an error of its own.
    const Case cases[] = {
        {"abc", "abc", ""},
        {"ORA-00942: no table", "", "ORA-00942: no table"},
        {"refused errorCode=7", "", "refused errorCode=7"},
        {"errorCode=7 without the space", "errorCode=7 without the space", ""},
        {nullptr, "", "No data"},
    };
    transport::IUserSession *connection = logIn();
    for (const Case &c : cases) {
        // Removes the rule of the previous case, so that only this case's answer is in force. The
        // connection is shared by all the cases, but each has its own obtainer.
        server->clearRules();
        answerWith([&c](const std::string &id) {
            transport::FieldGroup response = sim::userResponse(id, "");
            response.setString(IFixDefs::FLDTAG_USERSTATUSTEXT, c.answer);
            return response;
        });
        SSOTokenObtainer obtainer(connection, kShort);
        EXPECT_EQ(obtainer.obtain("KTWB"), c.token) << (c.answer ? c.answer : "null");
        EXPECT_EQ(obtainer.error(), c.error) << (c.answer ? c.answer : "null");
    }
}

TEST_F(SSOTokenObtainerTest, ResponseForAnotherRequestIsIgnored)
{
    transport::IUserSession *connection = logIn();
    sim::SimRule rule;
    rule.messageType = IFixDefs::MSGTYPE_USERREQUEST;
    rule.action = sim::SimRule::Action::Handle;
    // The foreign answer goes out first and the matching one after a delay, so an obtainer that
    // took the first user response would return "wrong".
    rule.handler = [](sim::SimServer &server, const sim::SimRequest &request) {
        server.sendTo(request.connection, sim::userResponse("someone-else", "wrong"));
        server.sendTo(request.connection, sim::userResponse(request.requestId, "right"), 20);
    };
    server->addRule(std::move(rule));
    SSOTokenObtainer obtainer(connection, kShort);
    EXPECT_EQ(obtainer.obtain("KTWB"), "right");
}

TEST_F(SSOTokenObtainerTest, SilenceLossAndMissingSupportGiveTheirTexts)
{
    transport::IUserSession *connection = logIn();
    ignoreTokenRequests();
    {
        SSOTokenObtainer obtainer(connection, kShort);
        EXPECT_EQ(obtainer.obtain("KTWB"), "");
        EXPECT_EQ(obtainer.error(), "Timeout occurred");
    }
    // The ignoring rule has to go before the next one is added, as both are for the same message
    // type.
    server->clearRules();
    sim::SimRule drop;
    drop.messageType = IFixDefs::MSGTYPE_USERREQUEST;
    drop.action = sim::SimRule::Action::Handle;
    drop.handler = [](sim::SimServer &server, const sim::SimRequest &request) {
        server.dropLinks(sim::SimTarget::connectionId(request.connection));
    };
    server->addRule(std::move(drop));
    {
        // With a limit of 10 s the lost link has to end the wait, and the error must name the loss
        // and not a time-out.
        SSOTokenObtainer obtainer(connection, {10s, 50ms});
        EXPECT_EQ(obtainer.obtain("KTWB"), "");
        EXPECT_EQ(obtainer.error(), "Session lost");
    }
    // The account is changed before bob logs in, so that his new connection reports no token
    // support. The first connection has lost its link by now.
    server->changeData([](sim::SimData &data) { data.accounts["bob"].tokens = false; });
    transport::IUserSession *unsupported = logIn("bob", kBobPassword);
    ASSERT_FALSE(unsupported->isTokenSupported());
    SSOTokenObtainer obtainer(unsupported, kShort);
    EXPECT_EQ(obtainer.obtain("KTWB"), "");
    EXPECT_EQ(obtainer.error(), "SSO token is not supported");
}

TEST_F(SSOTokenObtainerTest, DestroyingTheObtainerCancelsARunningObtainAtOnce)
{
    transport::IUserSession *connection = logIn();
    ignoreTokenRequests();
    auto obtainer = std::make_unique<SSOTokenObtainer>(connection); // a 30 s limit
    // A value obtain would not return, so the empty string checked at the end proves that the call
    // came back and assigned its result.
    std::string token = "unset";
    std::atomic<bool> started{false};
    // The thread works through a plain pointer, because the unique_ptr itself is changed by the
    // reset on this thread while obtain is still running.
    SSOTokenObtainer *running = obtainer.get();
    std::thread waiting([&token, &started, running] {
        started = true;
        token = running->obtain("KTWB");
    });
    while (!started || server->receivedMessages().empty())
        std::this_thread::sleep_for(5ms);
    obtainer.reset(); // returns once the obtain has ended
    // token is an ordinary string written by the other thread, so it may be read only after the
    // join.
    waiting.join();
    EXPECT_EQ(token, "");
}

} // namespace
} // namespace ztg
