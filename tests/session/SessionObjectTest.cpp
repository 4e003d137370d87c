// The session object over the scripted server: what it answers before and during a
// login, what it refuses outside Disconnected, and the customer filter of its sending.
#include "CZTGTransport.h"
#include "IZTGTimeConverter.h"
#include "protocols/requests/CommandRequest.h"
#include "session/CustomerRefusedCommands.h"
#include "session/SessionFixture.h"

#include <cstring>

namespace ztg::test {
namespace {

// Overrides nothing; its reference count alone shows whether the session holds it.
class CountedTableManagerListener final : public TThreadSafeAddRefImpl<IZTGTableManagerListener>
{
};

class SessionObjectTest : public SessionFixture
{
};

TEST_F(SessionObjectTest, ANewSessionAnswersAsOneThatIsNotLoggedIn)
{
    EXPECT_EQ(session->getSessionStatus(), Disconnected);
    EXPECT_EQ(session->getChartSessionStatus(), ZTGChartSessionStatus::Disconnected);
    EXPECT_EQ(session->getChartSessionMode(), 1);
    EXPECT_EQ(session->getPriceUpdateMode(), 0);
    EXPECT_EQ(session->getRequestTimeout(), -1);
    EXPECT_EQ(session->getServerTime(), 0.0);
    EXPECT_EQ(session->getUserKind(), 0);
    EXPECT_EQ(session->getTableManagerMode(), No);
    // The getters return different pointer types; as const void * they fit in one list and can be
    // checked for null in one loop.
    for (const void *none : std::initializer_list<const void *>{
             session->getRequestFactory(), session->getResponseReaderFactory(), session->getDealerRequestFactory(),
             session->getLoginRules(), session->getTradingSessionDescriptors(), session->getTableManager(),
             session->getDealerTableManager(), session->getPermissionCheckerByAccountID("A1"),
             session->getTradingSettingsProviderByAccountID("A1"), session->getPipCostCalculator(),
             session->getInstrumentInfoProvider()})
        EXPECT_EQ(none, nullptr);
    EXPECT_EQ(session->getUserName(), nullptr);
    EXPECT_EQ(session->getSessionID(), nullptr);
    EXPECT_EQ(session->getTradeSessionInfo(), nullptr);
    EXPECT_FALSE(session->getProtocolProvider());
}

TEST_F(SessionObjectTest, TheTablesSeeTheSessionThroughTableSession)
{
    // This is the same object seen through its base, so the answers must match those of a session
    // that is not logged in.
    TableSession &tables = *session;
    EXPECT_EQ(tables.getSessionStatus(), Disconnected);
    EXPECT_EQ(tables.getServerTime(), 0.0);
    EXPECT_EQ(tables.getUserName(), nullptr);
    EXPECT_EQ(tables.getTradeDesk(), nullptr);
    CZTGTransport::setClosedHistorySize(50);
    EXPECT_EQ(tables.getClosedHistorySize(), 50);
    // The size is set through a static call, not on the session, so 50 would otherwise still be in
    // force for tests that run later in this process.
    CZTGTransport::setClosedHistorySize(-1);
    const Ref<CommandRequest> request = makeRef<CommandRequest>("R1", 19);
    tables.sendInternalRequest(request.get()); // no login: nothing is sent
    EXPECT_EQ(session->getSessionStatus(), Disconnected);
}

TEST_F(SessionObjectTest, TheTimeConverterIsOneObjectForTheSessionsLife)
{
    IZTGTimeConverter *first = session->getTimeConverter();
    IZTGTimeConverter *second = session->getTimeConverter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_DOUBLE_EQ(first->convert(45296.5, UTC, UTC), 45296.5);
    // Each call handed out its own reference on the same converter, so both are given back.
    first->release();
    second->release();
}

TEST_F(SessionObjectTest, ReportUrlAndTokenAnswerNotLoggedInWithTheBufferEmptied)
{
    char buffer[8] = "junk";
    // The account id is checked before the login state: a null or an empty one gives -9, and a
    // usable id without a login gives -3. The "junk" makes it visible that a failed call empties
    // the buffer.
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, nullptr, 0, 0, nullptr, nullptr), -9);
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "", 0, 0, nullptr, nullptr), -9);
    EXPECT_EQ(session->getReportURL(buffer, sizeof buffer, "A1", 0, 0, nullptr, nullptr), -3);
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "junk");
    EXPECT_EQ(session->getSSOToken(buffer, sizeof buffer), -3);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(session->getSSOToken(nullptr, 0), -3);
}

TEST_F(SessionObjectTest, ReportUrlCodesAndAddressesOfALoggedInSessionWithoutTokens)
{
    constexpr int kUrl = 0; // expected: an address
    // Each row is one login. A report needs both the permission and an address, or the result is
    // -1; an empty session id gives -7. cn is the sub id, or the login's connection name when that
    // is empty, and -8 results when both are. DEALER_REPORTS_URL for a dealer and
    // TRADER_REPORTS_URL for a customer win over REPORTS_URL, which serves the dealer of the last
    // row, who has no address of his kind. The parameters start with "?&" after a plain address
    // and with "&" after one that already holds a "?".
    const struct
    {
        const char *what;
        int userKind;
        const char *properties; // the rows after "0;PROPERTIES;"
        const char *sessionId, *subId, *connection;
        int expected;
        const char *urlStart;
    } cases[] = {
        {"permitted, no address", UserTrader, "TP_108;Y;\n", "S9", "1", "Demo", -1, ""},
        {"address, no permission", UserTrader, "TP_108;N;\nREPORTS_URL;http://r/st;\n", "S9", "1", "Demo", -1, ""},
        {"no session id", UserTrader, "TP_109;Y;\nREPORTS_URL;http://r/st;\n", "", "1", "Demo", -7, ""},
        {"no connection name", UserTrader, "TP_118;Y;\nREPORTS_URL;http://r/st;\n", "S9", "", "", -8, ""},
        {"the login's connection name", UserTrader, "TP_118;Y;\nREPORTS_URL;http://r/st;\n", "S9", "", "Conn", kUrl,
         "http://r/st?&S=S9&cn=Conn&un="},
        {"a dealer's address", UserDealer,
         "DP_109;Y;\nTRADER_REPORTS_URL;http://t/;\nDEALER_REPORTS_URL;http://d/?a=1;\n", "S9", "1", "Demo", kUrl,
         "http://d/?a=1&S=S9&cn=1&un="},
        {"a customer's address", UserCustomer, "CP_108;Y;\nTRADER_REPORTS_URL;http://t/;\nREPORTS_URL;http://r/;\n",
         "S9", "1", "Demo", kUrl, "http://t/?&S=S9&cn=1&un="},
        {"no address of the kind", UserDealer, "DP_108;Y;\nTRADER_REPORTS_URL;http://t/;\nREPORTS_URL;http://r/;\n",
         "S9", "1", "Demo", kUrl, "http://r/?&S=S9&cn=1&un="},
    };
    for (const auto &c : cases) {
        factory.script.tokens = false;
        factory.script.userKind = c.userKind;
        factory.script.systemProperties = std::string("0;PROPERTIES;\n") + c.properties;
        factory.script.sessionId = c.sessionId;
        // The rows share one factory, so the session from SetUp or from the row before must go.
        // With two on offer the login would ask the host to choose, and this host does not answer.
        factory.script.sessions.clear();
        factory.script.addSession("ZELQ-1", c.subId);
        ASSERT_TRUE(session->login("alice", "secret", "tcp://localhost:1", c.connection)) << c.what;
        ASSERT_TRUE(reaches(Connected)) << c.what;
        const auto report = [&](char *buffer, int size) {
            // The later date is passed first: 45000 is 3/15/2023 and 44000 is 6/18/2020. The
            // address must still have the earlier one as from.
            return session->getReportURL(buffer, size, "A1", 45000.0, 44000.0, nullptr, nullptr);
        };
        char url[512] = "junk";
        const int length = report(url, sizeof url);
        if (c.expected != kUrl) {
            EXPECT_EQ(length, c.expected) << c.what;
            EXPECT_STREQ(url, "") << c.what;
        } else {
            ASSERT_EQ(length, static_cast<int>(std::strlen(url))) << c.what;
            EXPECT_EQ(std::string(url).rfind(c.urlStart, 0), 0u) << c.what << ": " << url;
            // The dates come in their order; no format is html.
            EXPECT_NE(std::string(url).find("&outFormat=html&account=A1&from=6/18/2020&till=3/15/2023&"),
                      std::string::npos)
                << url;
            char sized[512];
            // The returned length leaves out the terminating zero. An address of 100 characters
            // does not fit a buffer of 100 (-2) but fits one of 101 and returns 100; a null buffer
            // of size 0 asks for the size needed, 101.
            EXPECT_EQ(report(sized, length), -2) << c.what;
            EXPECT_EQ(report(sized, length + 1), length) << c.what;
            EXPECT_EQ(report(nullptr, 0), length + 1) << c.what;
        }
        // A login is refused unless the session is Disconnected, so the round ends there before
        // the next row logs in.
        session->logout();
        ASSERT_TRUE(reaches(Disconnected)) << c.what;
    }
}

TEST_F(SessionObjectTest, ALoginHoldsItsProviderAndIsRefusedUntilTheSessionIsDisconnectedAgain)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    EXPECT_TRUE(session->getProtocolProvider());
    EXPECT_TRUE(session->getServerTimeProvider());
    EXPECT_FALSE(login()) << "a second login while Connected";
    EXPECT_STREQ(session->getUserName(), "alice");
    EXPECT_STREQ(session->getSessionID(), "session-1");
    EXPECT_STREQ(session->getTradeSessionInfo(), "1");

    session->logout();
    ASSERT_TRUE(reaches(Disconnected));
    EXPECT_FALSE(session->getProtocolProvider()) << "the reset let the login's provider go";
    EXPECT_FALSE(session->getServerTimeProvider());
    ASSERT_TRUE(login()) << "a new login once Disconnected";
    ASSERT_TRUE(reaches(Connected));
}

TEST_F(SessionObjectTest, TableManagerAndChartModeChangeOnlyWhileDisconnected)
{
    Ref<CountedTableManagerListener> listener = makeRef<CountedTableManagerListener>();
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    // Both setters are ignored while Connected: the table manager mode stays No, the chart mode
    // stays 1, and the listener's count stays at the test's own 1, so the session kept no
    // reference.
    session->useTableManager(Yes, listener.get());
    session->setChartSessionMode(2);
    EXPECT_EQ(session->getTableManagerMode(), No);
    EXPECT_EQ(referencesOn(listener.get()), 1);
    EXPECT_EQ(session->getChartSessionMode(), 1);
    session->logout();
    ASSERT_TRUE(reaches(Disconnected));

    session->useTableManager(Yes, listener.get());
    session->setChartSessionMode(2);
    EXPECT_EQ(session->getTableManagerMode(), Yes);
    // One reference is the test's and one the session's, taken when the listener was accepted and
    // not at the login.
    EXPECT_EQ(referencesOn(listener.get()), 2);
    EXPECT_EQ(session->getChartSessionMode(), 2);
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    session->logout();
    ASSERT_TRUE(reaches(Disconnected));
    EXPECT_EQ(referencesOn(listener.get()), 1) << "the end of the login let the listener go";
    EXPECT_EQ(session->getTableManagerMode(), Yes) << "the mode stays for the next login";
}

TEST_F(SessionObjectTest, ShutdownEndsTheLoginAndLeavesASessionWithoutConnections)
{
    ASSERT_TRUE(login());
    ASSERT_TRUE(reaches(Connected));
    session->shutdown();
    EXPECT_EQ(session->getSessionStatus(), Disconnected);
    // The status is Disconnected, yet a login is refused: shutdown() ends the use of the session
    // for good, whereas logout() allows a new login.
    EXPECT_FALSE(login());
    EXPECT_EQ(session->getRequestFactory(), nullptr);
    EXPECT_TRUE(factory.last()->isClosed());
    session->shutdown(); // a second one does nothing
}

TEST(TransportSessionFactories, EachMakesADisconnectedSessionWithOneReference)
{
    IZTGSession *plain = CZTGTransport::createSession();
    IZTGDealerSession *dealer = CZTGTransport::createDealerSession();
    IZTGSessionPrivate *privateSession = CZTGTransportPrivate::createSessionPrivate();
    // The casts bring the session kinds to one base type, so that one loop checks them. release()
    // returning 0 shows that the factory handed over the only reference.
    for (IZTGSession *session : {plain, static_cast<IZTGSession *>(dealer), static_cast<IZTGSession *>(privateSession)}) {
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->getSessionStatus(), Disconnected);
        EXPECT_EQ(session->release(), 0);
    }
}

TEST(CustomerFilter, RefusesOnlyTheOrderCommandsOfACustomerLogin)
{
    const std::pair<uint32_t, bool> codes[] = {{19, true}, {20, true}, {31, true}, {32, true}, {34, true},
                                                {38, true}, {3, false}, {33, false}, {49, false}};
    // The codes marked true are refused for a customer and the others let through, while a trader
    // is refused none of them. The check after the loop covers a null command, which is not
    // refused either.
    for (const auto &[code, refused] : codes) {
        Ref<CommandRequest> command = makeRef<CommandRequest>("R1", code);
        EXPECT_EQ(isRefusedForUserKind(UserCustomer, command.get()), refused) << code;
        EXPECT_FALSE(isRefusedForUserKind(UserTrader, command.get())) << code;
    }
    EXPECT_FALSE(isRefusedForUserKind(UserCustomer, nullptr));
}

} // namespace
} // namespace ztg::test
