// The session object over loopback against the simulated server: its factories across
// logins, the protocol chosen from the trading connection's "TransportProvider", and
// which statuses let a request leave.
#include "e2e/SessionEndToEnd.h"
#include "protocols/factories/ProtocolChoice.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;

class SessionEndToEndTest : public SessionEndToEnd
{
};

// The kept references are what make the pointer comparisons meaningful. While first, firstReaders
// and timeframes still hold the first login's objects, none of their addresses can be reused, so
// an unequal pointer later proves a different object.
TEST_F(SessionEndToEndTest, FactoriesAreNullBeforeLoginAndTheRequestFactoryIsOneObjectAcrossLogins)
{
    EXPECT_EQ(session->getRequestFactory(), nullptr);
    EXPECT_EQ(session->getResponseReaderFactory(), nullptr);

    ASSERT_TRUE(loginAndWait("alice"));
    // The getters hand out a reference that the caller owns. adopt takes it over without adding
    // another, so it is given back when the Ref goes.
    auto first = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    auto firstReaders = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
    ASSERT_TRUE(first && firstReaders);
    auto timeframes = Ref<IZTGTimeframeCollection>::adopt(first->getTimeFrameCollection());
    EXPECT_TRUE(timeframes);

    ASSERT_TRUE(logoutAndWait());
    EXPECT_EQ(session->getRequestFactory(), nullptr);
    EXPECT_EQ(session->getResponseReaderFactory(), nullptr);
    // The factory outlives the login it was fetched in, but its collection does not. The null here
    // is a normal answer and not a failure, which is why getLastError has to be null as well.
    EXPECT_EQ(first->getTimeFrameCollection(), nullptr) << "a kept factory answers null between logins";
    EXPECT_EQ(first->getLastError(), nullptr);

    ASSERT_TRUE(loginAndWait("alice"));
    auto second = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    auto secondReaders = Ref<IZTGResponseReaderFactory>::adopt(session->getResponseReaderFactory());
    EXPECT_EQ(second.get(), first.get());
    EXPECT_NE(secondReaders.get(), firstReaders.get()) << "each login reads with its own protocol's factory";
    auto again = Ref<IZTGTimeframeCollection>::adopt(first->getTimeFrameCollection());
    EXPECT_TRUE(again) << "the kept factory serves the new login";
    EXPECT_NE(again.get(), timeframes.get());
}

/// Holds the trading connection's open until let go, so a test can act in the status
/// the login is in meanwhile.
class OpenGate
{
public:
    // Runs inside the opening of the connection and blocks it. m_opening is set before the wait,
    // and the wait gives up the mutex, so waitUntilOpening can see the flag. The predicate covers
    // a release that comes first: hold then returns at once. Neither flag is set back, so one gate
    // serves one opening.
    void hold()
    {
        std::unique_lock lock(m_mutex);
        m_opening = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
    }
    // The limit turns a login that does not reach the opening into a false result and a failed
    // assertion instead of a test that hangs.
    bool waitUntilOpening()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_opening; });
    }
    // Both waits share one condition variable with different predicates, hence notify_all; each
    // waiter checks its own flag again.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_opening = false;  // guarded by m_mutex
    bool m_released = false; // guarded by m_mutex
};

TEST_F(SessionEndToEndTest, ARequestLeavesOnlyWhileConnected)
{
    OpenGate gate;
    // Must be set before login, as the hook runs while the trading connection is being opened. It
    // refers to the local gate, and the second half of the test clears it before logging in again.
    factory.beforeOpen = [&] { gate.hold(); };
    ASSERT_TRUE(login("alice"));
    // login returns without waiting for the connection. Once the opening has reached the gate, the
    // status stays at Connecting until release, so the next request is sure to be sent in that
    // status.
    ASSERT_TRUE(gate.waitUntilOpening());
    ASSERT_EQ(session->getSessionStatus(), Connecting);
    session->sendRequest(command("while-connecting").get());
    gate.release();
    ASSERT_TRUE(reaches(Connected));

    ServerCommunicator &communicator = *session->getCommunicator();
    // The status is changed directly while the connection stays up. A request that does not arrive
    // was therefore held back because of the status and not because of a broken line.
    communicator.changeSessionStatus(Reconnecting);
    session->sendRequest(command("while-reconnecting").get());
    communicator.changeSessionStatus(ConnectedWithNeedToChangePassword);
    session->sendRequest(command("asked-to-change-password").get());
    // Waiting here shows that a request leaves in this status too, before the status moves on to
    // Connected.
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("asked-to-change-password"); }));
    communicator.changeSessionStatus(Connected);
    session->sendRequest(command("connected").get());
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("connected"); }));
    // The list is exact: one entry for each status change, in order, with nothing added by the
    // requests that were refused.
    EXPECT_THAT(host->events(), ElementsAre(status(Connecting), status(Connected), status(Reconnecting),
                                            status(ConnectedWithNeedToChangePassword), status(Connected)));
    ASSERT_TRUE(logoutAndWait());

    // A host that sends while the login asks it to choose a trading session.
    factory.beforeOpen = nullptr;
    // The reaction runs inside the status notification, so the request is sent while the login is
    // still waiting for a choice. setTradingSession comes second because it lets the login go on,
    // and the status could then change before the request was tried.
    host->react([this](ZTGSessionStatus now) {
        if (now != TradingSessionRequested)
            return;
        session->sendRequest(command("while-choosing").get());
        session->setTradingSession("Demo", "");
    });
    ASSERT_TRUE(login("bob"));
    ASSERT_TRUE(reaches(Connected));
    session->sendRequest(command("connected-again").get());
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("connected-again"); }));
    // Absence cannot be waited for, so it is checked last. Each refused request was tried before
    // connected-again, which the server already has.
    for (const char *refused : {"while-connecting", "while-reconnecting", "while-choosing"})
        EXPECT_FALSE(serverReceived(refused)) << refused;
}

TEST_F(SessionEndToEndTest, ARequestSentWithATimeoutIsKeptWithItsStampUntilTheLoginEnds)
{
    ASSERT_TRUE(loginAndWait("alice"));
    // Sent before a timeout is set, this request shows the default: no timeout, a stamp of 0.0 and
    // no entry in the session's map.
    Ref<CommandRequest> untimed = command("untimed");
    session->sendRequest(untimed.get());
    EXPECT_EQ(untimed->timeout().getTimeoutMs(), RequestTimeout::kNoTimeout);
    EXPECT_EQ(untimed->timeout().getSentAt(), 0.0);
    EXPECT_FALSE(session->getTimedRequests().contains(untimed.get()));

    // Applies to requests sent from here on. sendRequest writes the value and the send time into
    // the request itself.
    session->setRequestTimeout(30000);
    EXPECT_EQ(session->getRequestTimeout(), 30000);
    Ref<CommandRequest> timed = command("timed");
    session->sendRequest(timed.get());
    EXPECT_EQ(timed->timeout().getTimeoutMs(), 30000u);
    EXPECT_EQ(timed->timeout().getSentAt(), session->getServerTime());
    EXPECT_TRUE(session->getTimedRequests().contains(timed.get()));
    // Both requests have to arrive before the logout, so that the emptied map below is due to the
    // end of the login.
    ASSERT_TRUE(server->waitUntil([&] { return serverReceived("timed") && serverReceived("untimed"); }));

    ASSERT_TRUE(logoutAndWait());
    EXPECT_EQ(session->getTimedRequests().size(), 0u);
    // The one reference left is the test's own, held by timed.
    EXPECT_EQ(referencesOn(timed.get()), 1) << "the map gave its reference back at the end of the login";
}

TEST_F(SessionEndToEndTest, TheLoginsTextsComeFromItsConnection)
{
    EXPECT_EQ(session->getSessionID(), nullptr);
    EXPECT_EQ(session->getTradeSessionInfo(), nullptr);
    EXPECT_EQ(session->getUserName(), nullptr);
    ASSERT_TRUE(loginAndWait("alice"));
    // The login ended up in Demo without a call to setTradingSession; the single descriptor
    // checked below is the one offered.
    EXPECT_STREQ(session->getTradeSessionInfo(), "Demo");
    EXPECT_STREQ(session->getUserName(), "alice");
    // Needed before the next check, because EXPECT_STRNE treats a null pointer as different from
    // an empty string and would pass.
    ASSERT_NE(session->getSessionID(), nullptr);
    EXPECT_STRNE(session->getSessionID(), "");
    auto offered = Ref<IZTGSessionDescriptorCollection>::adopt(session->getTradingSessionDescriptors());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->size(), 1);
}

/// The trading connection names the protocol of the login.
class ProtocolOfTheLogin : public SessionEndToEnd, public ::testing::WithParamInterface<const char *>
{
protected:
    // A null parameter adds nothing, which gives the case of a connection without the property.
    void adjustData(sim::SimData &data) override
    {
        if (GetParam())
            data.sessionProperties.emplace_back("TransportProvider", GetParam());
    }
};

TEST_P(ProtocolOfTheLogin, IsChosenFromTheTradingConnectionsTransportProvider)
{
    // The name is matched as a whole and without regard to case: rTmP2 gives Rtmp2, while RTMP2x
    // and RTMP with a trailing space match neither name and fall back to Qel, as an absent
    // property does.
    const std::map<std::string, ProtocolKind> expected = {
        {"rTmP2", ProtocolKind::Rtmp2}, {"rtmp", ProtocolKind::Rtmp}, {"RTMP2x", ProtocolKind::Qel},
        {"RTMP ", ProtocolKind::Qel},   {"(absent)", ProtocolKind::Qel},
    };
    ASSERT_TRUE(loginAndWait("alice"));
    Ref<transport::IUserSession> trading = session->getCommunicator()->getTradeSession();
    ASSERT_TRUE(trading);
    // The null parameter is looked up as (absent), since a std::string key cannot be built from a
    // null pointer.
    EXPECT_EQ(chooseProtocol(trading->getSessionProperty("TransportProvider")),
              expected.at(GetParam() ? GetParam() : "(absent)"));
    EXPECT_TRUE(session->getProtocolProvider());
}

INSTANTIATE_TEST_SUITE_P(Values, ProtocolOfTheLogin,
                         ::testing::Values("rTmP2", "rtmp", "RTMP2x", "RTMP ", static_cast<const char *>(nullptr)));

} // namespace
} // namespace ztg::test
