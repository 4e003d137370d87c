// The request and response records end to end: with the request, response and transport
// logs on, a PIN login, a token login and a password change against the simulated
// server leave their records in the log file and no secret in any log file; a table
// answer's record holds its rows.
#include "common/Logging.h"
#include "common/LoggingFolder.h"
#include "e2e/RequestRoadEndToEnd.h"
#include "library/TransportLogSwitch.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace ztg::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The leak check is a plain substring search, so these values must be ones that no log text would
// contain by chance.
constexpr const char *kPin = "pin-4711-x";
constexpr const char *kNewPassword = "newPw-1";

// The log folder is a member, so it exists before SetUp configures logging into it and lasts until
// after TearDown.
class LogRecordsEndToEnd : public SessionEndToEnd
{
protected:
    void SetUp() override
    {
        // The root level TRACE lets every record through, and the pattern is the bare message. The
        // file therefore holds the records without time or level, and a test can search for a
        // whole multi-line record.
        logs.configure("log4cplus.rootLogger=TRACE, File\n"
                       "log4cplus.appender.File=log4cplus::FileAppender\n"
                       "log4cplus.appender.File.File=records.log\n"
                       "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
                       "log4cplus.appender.File.layout.ConversionPattern=%m\n"
                       "log4cplus.disableOverride=true\n"
                       "ztg.globalLoggingLevel=0\n"
                       "ztg.enableTransportLog=true\n");
        // The switch takes its value from the configuration just loaded, so it comes after
        // configure() and before the server and session start.
        applyTransportLogSwitch();
        factory.passThrough = true;
        SessionEndToEnd::SetUp();
    }

    void TearDown() override
    {
        SessionEndToEnd::TearDown();
        // The debug log is a static setting of the connection manager and would outlast this test.
        // It is taken back only after the base has ended the session that writes to it.
        transport::ConnectionManagerEx::setDebugLogFile(nullptr);
        transport::ConnectionManagerEx::setDebug(false);
    }

    void adjustData(sim::SimData &data) override
    {
        // The trading session needs a PIN and is the only one carol has, so her login has to send
        // kPin. That gives the log a PIN it could leak.
        data.addTradingSession("vault", "ZELQ-V", "Vault", true);
        data.addAccount("carol", kPassword, 1003, {"vault"}, {{"vault", kPin}});
    }

    /// The server answers the command of that id with the QEL text.
    void answerQel(const std::string &requestId, const std::string &qelText)
    {
        // The rule matches on message type and request id together, so other requests keep their
        // usual answers. The text is copied into the answer, which outlives this call.
        sim::SimRule rule;
        rule.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
        rule.requestId = requestId;
        rule.answer = [qelText](const sim::SimRequest &r) { return sim::qelResponse(r.requestId, qelText); };
        server->addRule(std::move(rule));
    }

    const LoggingFolder logs;
};

TEST_F(LogRecordsEndToEnd, APasswordChangeIsRecordedAndNoSecretReachesAnyLogFile)
{
    // The reaction is installed before the login, because the session is asked for while the login
    // is still running.
    host->react([this](ZTGSessionStatus now) {
        if (now == TradingSessionRequested)
            session->setTradingSession("Vault", kPin);
    });
    ASSERT_TRUE(session->login("carol", kPassword, server->url().c_str(), "Demo"));
    ASSERT_TRUE(reaches(Connected)) << ::testing::PrintToString(host->events());
    // Without this, the later login as alice could still be answered with carol's trading session
    // and PIN.
    host->react(nullptr);

    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    // The answer must be in place before the request is sent, and its id must be the one given to
    // the request below.
    answerQel("r7", "0;");
    auto change = makeRef<CommandRequest>("r7", 39);
    change->setParam("Psw", kNewPassword);
    session->sendRequest(change.get());
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    ASSERT_TRUE(logoutAndWait());

    const std::string token = server->issueToken("alice");
    ASSERT_TRUE(session->loginWithToken("alice", token.c_str(), server->url().c_str(), "Demo"));
    ASSERT_TRUE(reaches(Connected));
    char hostToken[256];
    // The host's call makes the server issue one more token, which joins issuedTokens() and so the
    // search below.
    ASSERT_GT(session->getSSOToken(hostToken, sizeof hostToken), 0);
    ASSERT_TRUE(logoutAndWait());
    // The price and chart logins' tokens, and the host's, besides the login's.
    std::vector<std::string> secrets = server->issuedTokens();
    // With fewer tokens the search would pass without having looked for all of them.
    ASSERT_GE(secrets.size(), 4u);
    secrets.insert(secrets.end(), {kPassword, kPin, kNewPassword});

    const std::string records = LoggingFolder::fileText(logs.path() / "records.log");
    // The new password must appear as asterisks while the rest of the record stays readable. This
    // also proves that the record was written at all.
    EXPECT_THAT(records, HasSubstr("Send command:\n{\n     commandID = 39\n     requestID = r7\n"
                                   "     [parameters]\n     Psw = ********\n}\n"));
    EXPECT_THAT(records, HasSubstr("Receive valid response:\n{\n     commandID = 39\n     requestID = r7\n"
                                   "     responseType = CommandResponse\n}\n"));
    EXPECT_FALSE(LoggingFolder::fileText(logs.path() / kTransportLogFile).empty()) << "the transport log was written";
    for (const fs::directory_entry &entry : fs::directory_iterator(logs.path())) {
        // The properties file is the configuration the test wrote, not a log.
        if (entry.path().filename() == kLoggingPropertiesFile)
            continue;
        const std::string text = LoggingFolder::fileText(entry.path());
        for (const std::string &secret : secrets)
            EXPECT_THAT(text, Not(HasSubstr(secret))) << entry.path() << " holds a secret";
    }
}

// The request id comes from the factory, so it is read back from the request and put into the
// expected text. That ties the record to this very answer. The match ends after the first two
// columns of row 1, so further columns do not matter.
TEST_F(LogRecordsEndToEnd, ATableAnswersRecordHoldsItsRowsAsTheSessionsReadersReadThem)
{
    ASSERT_TRUE(loginAndWait("alice"));
    auto responses = makeRef<ResponseRecorder>();
    session->subscribeResponse(responses.get());
    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    const auto refresh = Ref<IZTGRequest>::adopt(requests->createRefreshTableRequest(Accounts));
    ASSERT_TRUE(refresh);
    session->sendRequest(refresh.get());
    ASSERT_TRUE(responses->waitFor(1));
    session->unsubscribeResponse(responses.get());
    // The log file is read only after the logout, when the session has finished its work.
    ASSERT_TRUE(logoutAndWait());

    const std::string records = LoggingFolder::fileText(logs.path() / "records.log");
    EXPECT_THAT(records, HasSubstr(std::string("requestID = ") + refresh->getRequestID() +
                                   "\n     responseType = GetAccounts\n\n     <row 1>\n     [columns]\n"
                                   "     AccountID = 1001\n     AccountName = alice\n"));
}

} // namespace
} // namespace ztg::test
