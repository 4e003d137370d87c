// The status listener: the transport's reports of each connection turned into the
// session's reconnections and losses.
#include "session/OpenedCommunicator.h"

#include <gmock/gmock.h>

#include <atomic>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using transport::ISessionStatus;

// A report with fixed codes and an empty text, so the listener has only the status code, the
// message code and the reporting connection to decide by.
class Report final : public ISessionStatus
{
public:
    Report(int statusCode, int messageCode) : m_statusCode(statusCode), m_messageCode(messageCode) {}
    int getStatusCode() const override { return m_statusCode; }
    int getMessageCode() const override { return m_messageCode; }
    const char *getText() const override { return ""; }

private:
    int m_statusCode;
    int m_messageCode;
};

const Report kReconnecting{ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_RECONNETING};
// Shares its status code with kReconnecting and its message code with the three failures below, so
// neither code alone identifies it.
const Report kSessionClosed{ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_SESSNCLOSED};
const Report kBack{ISessionStatus::STATUSCODE_LOGGEDIN, ISessionStatus::MSGCODE_CONNECTED};
const Report kExpired{ISessionStatus::STATUSCODE_EXPIRED, ISessionStatus::MSGCODE_SESSNCLOSED};
const Report kShutdown{ISessionStatus::STATUSCODE_SHUTDOWN, ISessionStatus::MSGCODE_SESSNCLOSED};
const Report kReloginFailed{ISessionStatus::STATUSCODE_RELOGIN_FAILED, ISessionStatus::MSGCODE_SESSNCLOSED};

class StatusListenerTest : public OpenedCommunicator
{
protected:
    StatusListenerTest()
    {
        // Takes the place of the session's rebuild. It counts only calls for the trading
        // connection and sets Connected itself, so the Connected heard after a reconnection comes
        // from here.
        callbacks.mOnTradeSessionReconnected = [this](transport::IUserSession *connection) {
            if (connection == &trading)
                ++rebuilt;
            communicator->changeSessionStatus(Connected);
        };
    }

    void report(transport::IUserSession &connection, const Report &status)
    {
        // The listener gets a copy, so the shared constants cannot be changed through the pointer.
        // The copy lives only until this call returns.
        Report copy = status;
        communicator->getStatusListener().onSessionStatus(&connection, &copy);
    }
    std::vector<std::string> heardAfterConnected()
    {
        std::vector<std::string> events = statuses->events();
        // Needs at least one recorded event, since begin() + 1 would pass the end of an empty
        // list. Connected, Reconnecting, Connected becomes Reconnecting, Connected.
        return {events.begin() + 1, events.end()}; // the login's Connected first
    }

    std::atomic<int> rebuilt{0};
};

TEST_F(StatusListenerTest, AReconnectedTradingConnectionRebuildsTheSessionOnce)
{
    report(trading, kBack); // no reconnection under way: nothing
    report(trading, kReconnecting);
    report(trading, kSessionClosed); // the transport's own re-login
    report(trading, kBack);
    report(trading, kBack);
    // Of the three kBack reports only the one that ends the outage counts: the first comes before
    // it and the last after it is over. The kSessionClosed in between neither loses the session
    // nor adds a status.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_THAT(heardAfterConnected(), ElementsAre(status(Reconnecting), status(Connected)));
}

TEST_F(StatusListenerTest, TheTradingSessionIsLostOncePerLogin)
{
    // Left unanswered on purpose, so that the loss has a request to fail; the host must hear that
    // failure once, although three fatal reports follow.
    communicator->sendRequest(makeRef<CommandRequest>("R1", 19).get());
    report(trading, kExpired);
    report(trading, kShutdown);
    report(trading, kReloginFailed);
    EXPECT_THAT(heardAfterConnected(), ElementsAre(status(SessionLost), status(Disconnected)));
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 The session was lost before the request was answered."));
    EXPECT_FALSE(communicator->getTradeSession());
}

TEST_F(StatusListenerTest, ReportsOfOtherConnectionsAndAfterStopAreIgnored)
{
    // Never handed to the communicator as its trading, price or chart connection, so even a report
    // that would end the session must have no effect.
    fake::FakeUserSession stranger;
    report(stranger, kExpired);
    communicator->getStatusListener().stop();
    // The same report loses the session in the test above; here stop() has come first, so the
    // status stays Connected.
    report(trading, kExpired);
    EXPECT_EQ(communicator->getSessionStatus(), Connected);
    EXPECT_THAT(heardAfterConnected(), ElementsAre());
}

TEST_F(StatusListenerTest, APriceConnectionClosedWithoutTokenSupportLosesTheSession)
{
    communicator->setPriceSession(&price, false);
    // On the trading connection this report is harmless during a reconnection; on the price
    // connection without token support it costs the whole session.
    report(price, kSessionClosed);
    EXPECT_THAT(heardAfterConnected(), ElementsAre(status(SessionLost), status(Disconnected)));
}

TEST_F(StatusListenerTest, APriceConnectionClosedWithTokenSupportIsReconnecting)
{
    communicator->setPriceSession(&price, false);
    // Token support is read from the trading connection, not from the price connection that
    // reports, and must be set before the report arrives.
    trading.tokenSupported = true;
    report(price, kSessionClosed);
    EXPECT_EQ(communicator->getSessionStatus(), PriceSessionReconnecting);
    report(price, kReloginFailed);
    EXPECT_FALSE(communicator->getPriceSession()) << "a price connection that cannot log in again is closed";
    EXPECT_EQ(trading.relogins, 1) << "and the trading connection logs in again";
}

TEST_F(StatusListenerTest, AChartConnectionThatCannotLogInAgainEndsTheChartStatusInItsOwnMode)
{
    communicator->setChartSessionMode(2);
    communicator->setChartSession(&chart);
    // Starts from Connected, so that the Disconnected expected below can only be the work of the
    // report.
    communicator->setChartSessionStatus(ZTGChartSessionStatus::Connected);
    report(chart, kReloginFailed);
    EXPECT_FALSE(communicator->getChartSession());
    EXPECT_EQ(communicator->getChartSessionStatus(), ZTGChartSessionStatus::Disconnected);
    // Also the baseline for the second half: the count of 1 at the end then belongs to the mode 1
    // report alone.
    EXPECT_EQ(trading.relogins, 0);

    communicator->setChartSessionMode(1);
    // The first failure removed the chart connection, so it must be set again, or the next report
    // would come from a connection the communicator does not know.
    communicator->setChartSession(&chart);
    report(chart, kReloginFailed);
    EXPECT_EQ(trading.relogins, 1) << "in the login's mode the trading connection logs in again";
}

} // namespace
} // namespace ztg::test
