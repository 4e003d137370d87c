// The simulated server's scripting (rules, pushes) and its data file, seen from a client.
#include "../transport/TransportTestSupport.h"

#include "SampleLogin.h"
#include "SimData.h"
#include "SimMessages.h"

#include <stdexcept>

namespace ztg::transport::testing {
namespace {

using RulesTest = SimulatedServerTest;

// Builds a request with the two fields the rules work with: the code selects the rule, and the
// request id comes back in the answer, which lets the tests tell the answers apart.
FieldGroup command(const char *requestId, const char *code)
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    message.setString(IFixDefs::FLDTAG_TESTREQID, requestId);
    message.setString(IFixDefs::FLDTAG_ZELQCOMMANDID, code);
    return message;
}

// Makes a rule that matches one command code and answers with the request's own id. The tests then
// change single settings, such as copies or delayMs, before adding it to the server.
sim::SimRule answerCode(const char *code)
{
    sim::SimRule rule;
    rule.commandCode = code;
    rule.answer = [](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, "ok " + r.commandCode); };
    return rule;
}

// Six rules are told apart by command code, and two recorders show on which connection each answer
// arrives. The price session is opened with the trading session's id, so the trading login has to
// come first.
TEST_F(RulesTest, RulesAnswerRejectRepeatDelayIgnoreAndReroute)
{
    IUserSession *trading = logIn();
    IUserSession *price = ConnectionManagerEx::createPriceSession(trading);
    sessions.push_back(price);
    ASSERT_TRUE(price->openWithSession(trading->getSessionID(), "Demo", "alice", 0));
    auto onTrading = makeRef<MessageRecorder>();
    auto onPrice = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(onTrading.get());
    price->subscribeMessageListener(onPrice.get());

    server->addRule(answerCode("1"));
    // A rejection needs no answer function: the action and its text are enough, and the client
    // sees a message of the reject type with that text.
    sim::SimRule reject;
    reject.commandCode = "2";
    reject.action = sim::SimRule::Action::Reject;
    reject.rejectText = "nope";
    server->addRule(reject);
    sim::SimRule twice = answerCode("3");
    twice.copies = 2;
    server->addRule(twice);
    sim::SimRule ignore;
    ignore.commandCode = "4";
    ignore.action = sim::SimRule::Action::Ignore;
    server->addRule(ignore);
    sim::SimRule late = answerCode("5");
    late.delayMs = 30;
    server->addRule(late);
    sim::SimRule elsewhere = answerCode("6");
    // The request arrives on the trading connection but its answer leaves on the price connection,
    // so r6 must show up in onPrice and be missing from onTrading.
    elsewhere.answerOn = sim::SimTarget::price();
    server->addRule(elsewhere);

    // Code 5 is sent first although its answer is held back for 30 ms. If the delay had no effect,
    // r5 would head the list of ids instead of ending it.
    for (const char *code : {"5", "1", "2", "3", "4", "6"}) {
        const FieldGroup message = command((std::string("r") + code).c_str(), code);
        ASSERT_TRUE(trading->sendMessage(const_cast<FieldGroup *>(&message)));
    }
    // Five messages are due here: one each for r1, r2 and r5, and two for r3 because of copies =
    // 2. Request r4 is ignored and r6 is answered elsewhere. Waiting for r5, the last one, also
    // gives a wrongly answered r4 time to show up.
    ASSERT_TRUE(onTrading->waitForCount(5));
    ASSERT_TRUE(onPrice->waitForCount(1));
    std::vector<std::string> ids;
    for (size_t i = 0; i < onTrading->count(); ++i)
        ids.push_back(onTrading->message(i)->getString(IFixDefs::FLDTAG_TESTREQID));
    // The late answer comes after the others; the ignored one never.
    EXPECT_EQ(ids, (std::vector<std::string>{"r1", "r2", "r3", "r3", "r5"}));
    EXPECT_STREQ(onTrading->message(1)->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_ZELQREQUESTREJECT);
    EXPECT_STREQ(onTrading->message(1)->getString(IFixDefs::FLDTAG_TEXT), "nope");
    EXPECT_STREQ(onPrice->message(0)->getString(IFixDefs::FLDTAG_TESTREQID), "r6");

    // The log follows arrival, not answering, so r5 is at the front. It holds six entries because
    // the ignored request is logged as well.
    const auto log = server->receivedMessages();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].commandCode, "5");
    EXPECT_EQ(log[0].requestId, "r5");
    EXPECT_EQ(log[0].serverName, "");
}

// The three pushes are sent without waiting in between, so they are all subject to the 5 ms delay
// at about the same time. Joining the received texts into one string checks content and order in a
// single comparison.
TEST_F(RulesTest, DelayedMessagesKeepTheirOrder)
{
    IUserSession *trading = logIn();
    auto pushed = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(pushed.get());
    server->setMessageDelay(5);
    for (const char *text : {"one", "two", "three"})
        server->push(sim::qelMessage(text));
    ASSERT_TRUE(pushed->waitForCount(3));
    std::string order;
    for (size_t i = 0; i < 3; ++i)
        order += std::string(pushed->message(i)->getString(IFixDefs::FLDTAG_TEXT)) + " ";
    EXPECT_EQ(order, "one two three ");
}

// Follows a token from its request to its use: the trading session asks for it, the answer carries
// it in the status text, and a chart session is then created with it.
TEST_F(RulesTest, ObtainTokenUserRequestsGetATokenThatOpensALogin)
{
    IUserSession *trading = logIn();
    auto answers = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(answers.get());
    FieldGroup request;
    request.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_USERREQUEST);
    request.setString(IFixDefs::FLDTAG_USERREQUESTID, "u1");
    request.setInt(IFixDefs::FLDTAG_USERREQUESTTYPE, IFixDefs::USERREQUESTTYPE_OBTAINTOKEN);
    ASSERT_TRUE(trading->sendMessage(&request));
    ASSERT_TRUE(answers->waitForCount(1));
    const auto answer = answers->message(0);
    EXPECT_STREQ(answer->getString(IFixDefs::FLDTAG_USERREQUESTID), "u1");
    const std::string token = answer->getString(IFixDefs::FLDTAG_USERSTATUSTEXT);

    IUserSession *chart = ConnectionManagerEx::createChartSession(trading, token.c_str());
    sessions.push_back(chart);
    ASSERT_TRUE(chart->loadStationDescriptor());
    // The chart login names the trading session by its id, so that session must still be open
    // here. The station descriptor is loaded before opening, as in the sample login below.
    EXPECT_TRUE(chart->open((std::string("SID=") + trading->getSessionID()).c_str()));
}

// The data file's rules and pushes are the rules a test adds in code.
class DataFileRulesTest : public SimulatedServerTest
{
protected:
    // Virtual so that a derived fixture can supply another script and keep the loading below.
    // Being a virtual call, it reaches the derived text once the fixture is fully constructed, not
    // from a base constructor.
    virtual const char *script()
    {
        return "[rule answered]\ncommand = 46\nanswer = TRADE;T1\n"
               "[rule rejected]\ncommand = 44\nreject = No orders here.\n"
               "[rule silent]\ncommand = 70\nsilence = yes\n";
    }
    // Takes just the rules and timed pushes from the parsed script. Everything else in data stays
    // as the base fixture prepared it, so a script can leave out the accounts and sessions a login
    // needs.
    void adjustData(sim::SimData &data) override
    {
        sim::SimData scripted = sim::SimData::parse(script());
        data.rules = std::move(scripted.rules);
        data.timedPushes = std::move(scripted.timedPushes);
    }
};

class DataFilePushTest : public DataFileRulesTest
{
protected:
    // The section names no target, and the test expects the push on the trading session.
    const char *script() override { return "[push news]\nevery_ms = 20\nqel = NEWS;open\n"; }
};

TEST_F(DataFileRulesTest, AnswerRejectOrKeepSilentByCommandCode)
{
    IUserSession *trading = logIn();
    auto answers = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(answers.get());
    // The first element spells out std::pair because a list of bare braces gives the compiler no
    // type to deduce. The elements after it convert to that type.
    for (const auto &[id, code] : {std::pair{"r1", "70"}, {"r2", "44"}, {"r3", "46"}}) {
        FieldGroup request = command(id, code);
        ASSERT_TRUE(trading->sendMessage(&request));
    }
    // One connection's messages are handled in order: once r3 is answered, r1 had its turn.
    ASSERT_TRUE(answers->waitForCount(2));
    std::vector<std::string> heard;
    for (size_t i = 0; i < answers->count(); ++i) {
        const auto message = answers->message(i);
        heard.push_back(std::string(message->getString(IFixDefs::FLDTAG_TESTREQID)) + " " +
                        message->getString(IFixDefs::FLDTAG_MSGTYPE));
    }
    // Request r1 is missing because its rule keeps silent. A rejection and an answer both carry
    // the request id, so the message type has to be compared too.
    EXPECT_EQ(heard, (std::vector<std::string>{std::string("r2 ") + IFixDefs::MSGTYPE_ZELQREQUESTREJECT,
                                               std::string("r3 ") + IFixDefs::MSGTYPE_ZELQRESPONSE}));
    EXPECT_STREQ(answers->message(0)->getString(IFixDefs::FLDTAG_TEXT), "No orders here.");
}

// No request is sent here: the messages come from the server's timer. Waiting for two with the
// same text shows that the push repeats, since a single one would let the wait fail.
TEST_F(DataFilePushTest, TimedPushesRepeat)
{
    IUserSession *trading = logIn();
    auto pushed = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(pushed.get());
    ASSERT_TRUE(pushed->waitForCount(2));
    EXPECT_STREQ(pushed->message(0)->getString(IFixDefs::FLDTAG_TEXT), "NEWS;open");
    EXPECT_STREQ(pushed->message(1)->getString(IFixDefs::FLDTAG_TEXT), "NEWS;open");
}

// Replaces the offers with a single one, so that each price push concerns offer 1 and the text
// positions checked below are fixed.
class TickerTest : public SimulatedServerTest
{
protected:
    void adjustData(sim::SimData &data) override { data.offers = {{"1", {{"bid", "1.08512"}, {"ask", "1.08527"}}}}; }
    sim::SimServer::Options serverOptions() override
    {
        sim::SimServer::Options options;
        options.tickerRate = 1000;
        return options;
    }
};

// MMDDYYYYHHMMSSmmm as milliseconds of the day (the test runs within one day, or fails loudly).
long long millisecondsOfDay(const std::string &stamp)
{
    // The first eight digits are the date and are skipped. A time part of 093015250 gives 9 *
    // 3600000 + 30 * 60000 + 15 * 1000 + 250 = 34215250.
    return std::stoll(stamp.substr(8, 2)) * 3600000 + std::stoll(stamp.substr(10, 2)) * 60000 +
           std::stoll(stamp.substr(12, 2)) * 1000 + std::stoll(stamp.substr(14, 3));
}

TEST_F(TickerTest, PushesOfferPricesStampedWithTheirSendTimeAtTheRate)
{
    IUserSession *trading = logIn();
    auto pushed = makeRef<MessageRecorder>();
    trading->subscribeMessageListener(pushed.get());
    // Message 0 and message 100 are compared, so 101 messages must have arrived before either is
    // read.
    ASSERT_TRUE(pushed->waitForCount(101));
    std::vector<std::string> stamps;
    for (size_t i : {size_t{0}, size_t{100}}) {
        const std::string text = pushed->message(i)->getString(IFixDefs::FLDTAG_TEXT);
        ASSERT_EQ(text.substr(0, 4), "HDR;") << text;
        // The prefix "HDR;" takes positions 0 to 3 and the stamp the 17 after it, so the separator
        // has to be at 4 + 17 = 21. This also proves the width of the stamp cut out below.
        ASSERT_EQ(text.find(";\nOFFER;U;1;"), 21u) << text;
        // Bid and ask, 1.08512 and 1.08527, share these leading digits. The last digits are left
        // open.
        EXPECT_NE(text.find(";1.085"), std::string::npos) << text;
        stamps.push_back(text.substr(4, 17));
    }
    // A hundred pushes apart, by the server's own stamps: less than a second.
    EXPECT_LT(millisecondsOfDay(stamps[1]) - millisecondsOfDay(stamps[0]), 1000) << stamps[0] << " " << stamps[1];
}

// Runs without the fixture, so it does the library's setup and teardown itself: init before the
// first session is created, fullFinalize after the last one is released. The server is a local
// object and outlives both.
TEST(SimDataTest, SampleDataLoadsAndItsDemoLoginWorks)
{
    auto server = sim::SimServer::startWithSampleData();
    const sim::SampleLogin demo = sim::sampleLogin("demo");
    ConnectionManagerEx::init(true);
    ConnectionManagerEx::setTcpTimeout(2000);
    IUserSession *session = ConnectionManagerEx::createUserSession(server->url().c_str(), demo.connection.c_str(),
                                                                   demo.user.c_str(), demo.password.c_str(), "tests");
    ASSERT_TRUE(session->loadStationDescriptor());
    // EXTRA lists the codes of the additional login results wanted, the same four whose texts the
    // login results test checks.
    EXPECT_TRUE(session->open("EXTRA=3,139,9,5;TokenKeyRequired=true"));
    EXPECT_EQ(session->getUserID(), 1001);
    EXPECT_STREQ(session->getSessionProperty("TransportProvider"), "QEL");
    session->close();
    ConnectionManagerEx::freeUserSession(session);
    session->release();
    ConnectionManagerEx::fullFinalize();
}

TEST(SimDataTest, MistakesNameTheirLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"[server]\nversion 1.6.5\n", "line 2: expected 'name = value'"},
        {"[nonsense x]\n", "line 1: unknown section 'nonsense'"},
        {"[account a]\nuser_id = twelve\n", "line 2: 'twelve' is not a number"},
        {"[account a]\ntrading_sessions = missing\n", "unknown trading session 'missing'"},
        {"[rule r]\nanswr = x\n", "line 2: unknown rule setting 'answr'"},
        {"[rule r]\ncommand = 46\n", "a rule needs one of answer, reject or silence"},
        {"[push p]\nevery_ms = 0\n", "line 2: every_ms must be positive"},
        {"[push p]\nto = nowhere\n", "line 2: unknown push target 'nowhere'"},
    };
    for (const auto &[text, message] : cases) {
        try {
            sim::SimData::parse(text);
            // Reached when parse accepts the text. The failure is recorded without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error &error) {
            // A substring is enough, so the message may say more around it, such as a line number
            // the case does not list.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace ztg::transport::testing
