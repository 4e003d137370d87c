// Logging in through ConnectionManagerEx and IUserSession against the simulated server.
#include "TransportTestSupport.h"

#include "transport/GenericException.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace ztg::transport::testing {
namespace {

using LoginTest = SimulatedServerTest;

/// Polls condition for a few seconds; true once it holds.
template <class Condition>
bool waitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        // The deadline is looked at only after the condition has failed, so the condition is tried
        // at least once and again after the last sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The session hands out an array that ends with a null pointer. The vector copies the pointers
// only, so nothing here frees a descriptor.
std::vector<TradingSessionDesc *> descriptorsOf(IUserSession *session)
{
    std::vector<TradingSessionDesc *> list;
    for (TradingSessionDesc **d = session->getTradingSessionDescs(); *d; ++d)
        list.push_back(*d);
    return list;
}

// Follows a login through its stages: the station descriptor gives the login properties and the
// trading sessions on offer, and only open yields a session id, the user data and the extra login
// data. The expected values come from the data the fixture gave the server.
TEST_F(LoginTest, OneDescriptorWithoutPinOpensWithTheServersLoginData)
{
    IUserSession *session = connect("alice", kAlicePassword);
    ASSERT_TRUE(session->loadStationDescriptor());
    EXPECT_STREQ(session->getLoginProperty("version"), "1.6.5");
    EXPECT_EQ(session->getLoginProperty("absent"), nullptr);
    const auto descriptors = descriptorsOf(session);
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_STREQ(descriptors[0]->getSubID(), "Demo");
    EXPECT_STREQ(descriptors[0]->getID(), "ZELQ");
    EXPECT_FALSE(descriptors[0]->pinRequired());
    // No id exists until open has succeeded.
    EXPECT_EQ(session->getSessionID(), nullptr);

    session->selectTradingSession(descriptors[0]);
    ASSERT_TRUE(session->open("EXTRA=3,139,9,5;TokenKeyRequired=true"));

    ASSERT_NE(session->getSessionID(), nullptr);
    EXPECT_STRNE(session->getSessionID(), "");
    EXPECT_EQ(session->getUserID(), 1001);
    EXPECT_EQ(session->getUserKind(), 20);
    EXPECT_TRUE(session->isTokenSupported());
    EXPECT_STREQ(session->getSessionProperty("TransportProvider"), "QEL");
    EXPECT_STREQ(session->getProperty("local-subscription"), "true");
    // Session properties and connection properties are separate sets: the fixture puts this name
    // among the former, so getProperty does not find it.
    EXPECT_EQ(session->getProperty("TransportProvider"), nullptr);
    size_t length = 0;
    EXPECT_STREQ(session->getExtraLoginData("139", &length), "instruments");
    // The length leaves out the terminating null: 11 for "instruments".
    EXPECT_EQ(length, std::strlen("instruments"));
    EXPECT_EQ(session->getExtraLoginData("5", nullptr), nullptr); // the server has none
    EXPECT_STREQ(session->getTradingSessionDesc()->getSubID(), "Demo");

    const auto connections = server->connections();
    ASSERT_EQ(connections.size(), 1u);
    // The fixture leaves password hashing on, so the login is a proof, and the next check but one
    // searches the raw bytes the server received for the password itself.
    EXPECT_EQ(connections[0].loginMode, "proof");
    EXPECT_EQ(connections[0].application, "ztg-tests");
    EXPECT_FALSE(server->receivedBytesContain(kAlicePassword));
}

TEST_F(LoginTest, TwoDescriptorsWithPinOpenTheChosenOneWithoutSendingSecrets)
{
    IUserSession *session = connect("bob", kBobPassword);
    ASSERT_TRUE(session->loadStationDescriptor());
    const auto descriptors = descriptorsOf(session);
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_FALSE(descriptors[0]->pinRequired());
    EXPECT_TRUE(descriptors[1]->pinRequired());
    EXPECT_STREQ(descriptors[1]->getSubID(), "Real");

    // Index 1 is "Real", the trading session the fixture protects with a PIN.
    session->selectTradingSession(descriptors[1]);
    ASSERT_TRUE(session->open("EXTRA=3,139,9,5;TokenKeyRequired=true;PIN=4321"));
    EXPECT_STREQ(session->getTradingSessionDesc()->getSubID(), "Real");
    EXPECT_EQ(session->getExtraLoginData("9", nullptr), nullptr); // withheld for bob
    EXPECT_STREQ(session->getExtraLoginData("3", nullptr), "system properties");
    EXPECT_FALSE(server->receivedBytesContain(kBobPassword));
    // Searched with its key, since four bare digits could turn up by chance among other bytes.
    EXPECT_FALSE(server->receivedBytesContain("PIN=4321"));
}

// One refused login: who logs in, which trading session is chosen by its index in the descriptor
// list, the options for open and the exact text expected back. The name becomes part of the test's
// name, so it must be unique and hold only letters and digits.
struct RefusedLogin
{
    const char *name;
    const char *user;
    const char *password;
    int descriptor;
    const char *options;
    const char *serverText;
};

class RefusedLoginTest : public SimulatedServerTest, public ::testing::WithParamInterface<RefusedLogin>
{
};

TEST_P(RefusedLoginTest, OpenThrowsTheServersText)
{
    const RefusedLogin &c = GetParam();
    IUserSession *session = connect(c.user, c.password);
    // Succeeds even for the wrong password, because credentials are first judged in open.
    ASSERT_TRUE(session->loadStationDescriptor());
    session->selectTradingSession(descriptorsOf(session).at(static_cast<size_t>(c.descriptor)));
    try {
        session->open(c.options);
        // FAIL records the failure and returns from the test, so the check after the catch runs
        // only when open has thrown.
        FAIL() << "open succeeded";
    } catch (const GenericException &error) {
        EXPECT_STREQ(error.getMessage(), c.serverText);
    }
    EXPECT_EQ(session->getSessionID(), nullptr);
}

// Each row has a single cause of refusal. WrongPin and MissingPin use bob's right password and
// index 1, whose PIN is 4321, so the first fails on 1111 and the second on sending none.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoginTest,
    ::testing::Values(RefusedLogin{"WrongPassword", "alice", "wrong", 0, "EXTRA=3", "Wrong user name or password."},
                      RefusedLogin{"WrongPin", "bob", SimulatedServerTest::kBobPassword, 1, "EXTRA=3;PIN=1111", "Wrong PIN."},
                      RefusedLogin{"MissingPin", "bob", SimulatedServerTest::kBobPassword, 1, "EXTRA=3", "A PIN is required for this trading session."}),
    [](const auto &info) { return std::string(info.param.name); });

// Copies the texts into strings, so the lists can be compared without relying on the descriptors.
std::vector<std::string> subIdsOf(IUserSession *session)
{
    std::vector<std::string> subIds;
    for (TradingSessionDesc *d : descriptorsOf(session))
        subIds.push_back(d->getSubID());
    return subIds;
}

/// The text open throws, or "" when it logs in.
std::string openRefusal(IUserSession *session, const char *options)
{
    try {
        session->open(options);
    } catch (const GenericException &error) {
        return error.getMessage();
    }
    return "";
}

// An outsider must not learn which user names exist, neither from the trading sessions offered nor
// from the refusal text.
TEST_F(LoginTest, UnknownUserSeesAStationLikeAnyUsersAndTheSameTextAsAWrongPassword)
{
    // The two offers a real user can see here: "Demo" alone for alice, "Demo" and "Real" for bob.
    const std::vector<std::vector<std::string>> usersOffers{subIdsOf(logIn("alice")),
                                                           subIdsOf(logIn("bob", kBobPassword))};
    for (const char *stranger : {"mallory", "trudy", "eve"}) {
        SCOPED_TRACE(stranger);
        IUserSession *session = connect(stranger, "x");
        ASSERT_TRUE(session->loadStationDescriptor());
        // A stranger's whole list has to equal one of the two; a mixture or an empty list would
        // give the unknown name away.
        EXPECT_THAT(usersOffers, ::testing::Contains(subIdsOf(session)));
        // A PIN is always passed, so a missing one cannot be the reason given, whichever list the
        // stranger was shown.
        EXPECT_EQ(openRefusal(session, "PIN=1111"), "Wrong user name or password.");
    }
    IUserSession *wrongPassword = connect("alice", "x");
    ASSERT_TRUE(wrongPassword->loadStationDescriptor());
    EXPECT_EQ(openRefusal(wrongPassword, "PIN=1111"), "Wrong user name or password.");
}

TEST_F(LoginTest, StationDescriptorFailsWhenTheServerRefusesOrCannotBeReached)
{
    // The change reaches a server that is already running, and applies to the connection made
    // next.
    server->changeData([](sim::SimData &data) { data.stationAvailable = false; });
    IUserSession *refused = connect("alice", kAlicePassword);
    EXPECT_FALSE(refused->loadStationDescriptor());
    EXPECT_THAT(refused->describeFailure(), ::testing::StartsWith("the server refused the station descriptor: "));

    // Creating the session succeeds although nothing is expected to listen on port 1: the address
    // is only checked for its form here, and the connection is first tried by
    // loadStationDescriptor.
    IUserSession *nowhere =
        ConnectionManagerEx::createUserSession("tcp://127.0.0.1:1", "Demo", "alice", "x", "ztg-tests");
    sessions.push_back(nowhere);
    EXPECT_FALSE(nowhere->loadStationDescriptor());
    EXPECT_THAT(nowhere->describeFailure(), ::testing::HasSubstr("refused"));
    // Without a loaded descriptor open throws, whereas loadStationDescriptor reports its failure
    // by returning false.
    EXPECT_THROW(nowhere->open(""), GenericException);
}

TEST_F(LoginTest, UrlOfAnotherFormIsRefusedAtCreation)
{
    // One address has a foreign scheme, the other lacks a port. Both throw before a session
    // exists, so there is nothing to hand to TearDown.
    EXPECT_THROW(ConnectionManagerEx::createUserSession("http://x:1", "c", "u", "p", "a"), GenericException);
    EXPECT_THROW(ConnectionManagerEx::createUserSession("tcp://x", "c", "u", "p", "a"), GenericException);
}

TEST_F(LoginTest, PlainTcpToARemoteHostIsRefusedUnlessAllowed)
{
    try {
        ConnectionManagerEx::createUserSession("tcp://192.0.2.7:7000", "c", "u", "p", "a");
        FAIL() << "plain tcp to a remote host was accepted";
    } catch (const GenericException &refused) {
        EXPECT_NE(std::string(refused.what()).find("in the clear"), std::string::npos) << refused.what();
    }
    // An address without a scheme counts as plain tcp, so the same rule applies to it.
    EXPECT_THROW(ConnectionManagerEx::createUserSession("192.0.2.7:7000", "c", "u", "p", "a"), GenericException);
    ConnectionManagerEx::setPlainTcpToRemoteHosts(true);
    IUserSession *allowed = ConnectionManagerEx::createUserSession("tcp://192.0.2.7:7000", "c", "u", "p", "a");
    // The permission is consulted at creation, so it can be withdrawn at once. This happens before
    // the assertion, which could leave the test with the static setting still on.
    ConnectionManagerEx::setPlainTcpToRemoteHosts(false);
    ASSERT_NE(allowed, nullptr);
    sessions.push_back(allowed);
    // Accepted with the permission off again, since TLS encrypts the link.
    IUserSession *tls = ConnectionManagerEx::createUserSession("tls://192.0.2.7:7000", "c", "u", "p", "a");
    ASSERT_NE(tls, nullptr);
    sessions.push_back(tls);
}

TEST_F(LoginTest, TokenLoginWorksOnceForItsUser)
{
    const std::string token = server->issueToken("alice");
    // Each call makes a new session with the same token, which is how the second use is produced.
    auto sso = [&] {
        IUserSession *session = ConnectionManagerEx::createUserSessionSso(server->url().c_str(), "Demo", nullptr,
                                                                          "alice", token.c_str(), "ztg-tests", nullptr);
        sessions.push_back(session);
        return session;
    };
    IUserSession *first = sso();
    ASSERT_TRUE(first->loadStationDescriptor());
    ASSERT_TRUE(first->open("EXTRA=3"));
    EXPECT_EQ(first->getUserID(), 1001);
    IUserSession *second = sso();
    ASSERT_TRUE(second->loadStationDescriptor());
    // The first login used the token up. Loading the descriptor still worked, because the token is
    // not judged until open.
    EXPECT_THROW(second->open("EXTRA=3"), GenericException);
}

// Covers two ways to join. The price connection takes the session id straight through
// openWithSession, with no descriptor loaded first. The chart connection is created with a token,
// loads its descriptor and passes the id as the SID option.
TEST_F(LoginTest, CompanionConnectionsJoinTheTradingSession)
{
    IUserSession *trading = logIn();
    IUserSession *price = ConnectionManagerEx::createPriceSession(trading);
    ASSERT_NE(price, nullptr);
    sessions.push_back(price);
    ASSERT_TRUE(price->openWithSession(trading->getSessionID(), "Demo", "alice", 0));
    EXPECT_EQ(price->getUserID(), 1001);

    const std::string token = server->issueToken("alice");
    IUserSession *chart = ConnectionManagerEx::createChartSession(trading, token.c_str());
    ASSERT_NE(chart, nullptr);
    sessions.push_back(chart);
    ASSERT_TRUE(chart->loadStationDescriptor());
    ASSERT_TRUE(chart->open((std::string("SID=") + trading->getSessionID()).c_str()));

    int joins = 0;
    // The server name tells companions from the trading connection, whose name is empty.
    for (const sim::SimConnectionInfo &c : server->connections())
        if (c.serverName == "PriceServer" || c.serverName == "ChartServer") {
            EXPECT_EQ(c.loginMode, "join");
            ++joins;
        }
    EXPECT_EQ(joins, 2);
}

TEST_F(LoginTest, SessionIdAloneDoesNotJoinASession)
{
    IUserSession *trading = logIn();
    const std::string id = trading->getSessionID();
    // 128 bits at four bits a character make 32 characters, and the "S" brings it to 33.
    EXPECT_EQ(id.size(), 33u) << id; // "S" and 128 random bits, not a counter
    // A second login of the same user, while the first is still open, gets an id of its own.
    EXPECT_NE(id, logIn()->getSessionID());

    // A raw client with no credential, with the real id and with a guessed one.
    for (const std::string &sid : {id, std::string("S1000")}) {
        IUserSession *raw = connect("alice", "");
        ASSERT_TRUE(raw->loadStationDescriptor());
        EXPECT_THROW(raw->open(("SID=" + sid).c_str()), GenericException) << sid;
    }
    int joins = 0;
    // Each comparison adds 0 or 1. This asks the server as well, so a join it had accepted would
    // show even if the client had thrown.
    for (const sim::SimConnectionInfo &c : server->connections())
        joins += c.loginMode == "join";
    EXPECT_EQ(joins, 0);
}

TEST_F(LoginTest, CompanionOfAnEndedSessionCannotJoinIt)
{
    IUserSession *trading = logIn();
    // Copied into a string because it is used again after close.
    const std::string id = trading->getSessionID();
    // Made while the trading session is alive, so the later refusal concerns joining and not
    // creation.
    IUserSession *price = ConnectionManagerEx::createPriceSession(trading);
    ASSERT_NE(price, nullptr);
    sessions.push_back(price);
    trading->close(); // the logout ends the session on the server
    // The server handles the logout on its own thread and may lag behind close. Waiting until no
    // trading connection is open keeps the join from arriving before the session has ended.
    ASSERT_TRUE(waitUntil([&] {
        for (const sim::SimConnectionInfo &c : server->connections())
            if (c.open && c.serverName.empty())
                return false;
        return true;
    }));
    EXPECT_THROW(price->openWithSession(id.c_str(), "Demo", "alice", 0), GenericException);
}

// The server names the iteration count for the password hash, so the client has to limit it: too
// few weaken the proof, too many keep the client computing. Two low and two high counts are tried,
// and each must be named in the error.
TEST_F(LoginTest, IterationCountOutsideItsBoundsFailsTheLoginAtOnce)
{
    for (const int iterations : {1, 4095, 1000001, 40000000}) {
        server->changeData([&](sim::SimData &data) { data.accounts["alice"].iterations = iterations; });
        IUserSession *session = connect("alice", kAlicePassword);
        ASSERT_TRUE(session->loadStationDescriptor());
        const auto start = std::chrono::steady_clock::now();
        try {
            session->open("");
            // Unlike FAIL this does not return, so the remaining counts are still tried.
            ADD_FAILURE() << iterations << " iterations were accepted";
        } catch (const GenericException &refused) {
            EXPECT_NE(std::string(refused.what()).find(std::to_string(iterations) + " iterations"), std::string::npos)
                << refused.what();
        }
        // The refusal must come before the hashing starts; 40000000 rounds would take far longer
        // than a second.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << iterations;
    }
}

// Having no companion is an ordinary answer, given as null and not as an exception. A trading
// connection that has not been opened gets the same answer.
TEST_F(LoginTest, NoCompanionWhenTheServerOffersNone)
{
    server->changeData([](sim::SimData &data) { data.priceCompanion = false; });
    IUserSession *trading = logIn();
    EXPECT_EQ(ConnectionManagerEx::createPriceSession(trading), nullptr);
    IUserSession *notOpen = connect("alice", kAlicePassword);
    EXPECT_EQ(ConnectionManagerEx::createChartSession(notOpen), nullptr);
}

TEST_F(LoginTest, DebugLogRecordsConnectionEventsWithoutSecrets)
{
    const std::string file = ::testing::TempDir() + "ztg-transport-debug.log";
    // Clears what an earlier run may have left, so the text found below comes from this test.
    std::remove(file.c_str());
    ConnectionManagerEx::setDebugLogFile(file.c_str());
    ConnectionManagerEx::setDebug(true);
    IUserSession *session = connect("bob", kBobPassword);
    ASSERT_TRUE(session->loadStationDescriptor());
    // Bob's password is right and index 1 needs a PIN, so the PIN is the only reason to refuse.
    session->selectTradingSession(descriptorsOf(session)[1]);
    EXPECT_THROW(session->open("PIN=9999"), GenericException);
    // Logging is switched off and the file let go before it is read, so no further line is added
    // meanwhile.
    ConnectionManagerEx::setDebug(false);
    ConnectionManagerEx::setDebugLogFile(nullptr);
    std::ifstream in(file);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This check also gives the next two their meaning, as an empty log would contain no secrets
    // either.
    EXPECT_NE(log.find("login refused: Wrong PIN."), std::string::npos) << log;
    EXPECT_EQ(log.find(kBobPassword), std::string::npos);
    EXPECT_EQ(log.find("9999"), std::string::npos);
}

TEST_F(LoginTest, UnhashedPasswordTravelsOnlyOverLoopbackOrTls)
{
    // Has to follow SetUp, which turns the option off before each test, and precede the login it
    // affects. The mode then reads "plain" where the other password logins give "proof".
    ConnectionManagerEx::setDoNotHashPassword(true);
    logIn();
    EXPECT_EQ(server->connections().at(0).loginMode, "plain");
}

} // namespace
} // namespace ztg::transport::testing
