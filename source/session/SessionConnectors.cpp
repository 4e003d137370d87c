/*
 * Runs a login attempt as fixed steps in connect, while the price and chart classes supply how the
 * connection is made, which channels it leaves out and how it is handed over. The connection
 * travels by Ref from createSession through station descriptor, trading session choice and open to
 * onConnected, and the failure branches after its creation pass it to free. createSession marks
 * its side as connecting, which onLoginFailed takes back when the descriptor load fails or a
 * GenericException ends the attempt. The price side changes internal statuses under the transition
 * mutex; the chart side goes through the communicator's chart status.
 */
#include "session/SessionConnectors.h"

#include "common/Logging.h"
#include "session/SeparateSessionLoginJob.h"
#include "session/ServerCommunicator.h"
#include "session/SessionConnectError.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"

#include <cstdint>

namespace ztg {

using transport::ConnectionManagerEx;
using transport::IFixDefs;

namespace {
constexpr const char *kApplication = "Korvane";

// Narrows the address to an int for log lines. With 64-bit pointers the upper half is lost
// (0x7f0012345678 becomes 0x12345678), so the number labels an object but cannot be turned back
// into a pointer.
int idOf(const void *object) { return static_cast<int>(reinterpret_cast<std::intptr_t>(object)); }
} // namespace

ASyncSessionConnector::ASyncSessionConnector(ServerCommunicator &communicator, transport::IUserSession *trading,
                                             const ISeparateSessionLoginData *loginData)
    : m_communicator(communicator), m_trading(Ref<transport::IUserSession>::share(trading)), m_loginData(loginData)
{
    // Both IDs are copied here, so connect works with the trading session as it was when the
    // connector was made. Without a trading connection they stay empty.
    if (trading) {
        if (const char *id = trading->getSessionID())
            m_sessionId = id;
        if (trading->getTradingSessionDesc())
            if (transport::TradingSessionDesc *current = trading->getTradingSession())
                m_subId = current->getSubID();
    }
}

// Closes and gives up a connection, leaving the caller's Ref null. A null Ref is accepted, so the
// catch branch of connect can call this even when createSession threw before returning anything.
// The raw pointer goes to freeUserSession while our reference still holds the object; reset must
// therefore come last.
void ASyncSessionConnector::free(Ref<transport::IUserSession> &connection)
{
    if (!connection)
        return;
    connection->prepareClose(true);
    connection->close();
    connection->unsubscribeStatusListener(&m_communicator.getStatusListener());
    ConnectionManagerEx::freeUserSession(connection.get());
    connection.reset();
}

Ref<transport::IUserSession> ASyncSessionConnector::connect(int &error)
{
    Ref<transport::IUserSession> connection;
    try {
        connection = createSession(error);
        // createSession reports its own reason in error, and there is no connection to free yet.
        if (!connection)
            return nullptr;
        if (!connection->loadStationDescriptor()) {
            error = GeneralExceptionError;
            onLoginFailed();
            free(connection);
            return nullptr;
        }
        // The sub-ID is set on a copy, so the descriptor that the connection offers stays
        // unchanged. The choice is made before open, as are the channel exclusions.
        if (transport::TradingSessionDesc *offered = connection->getTradingSessionDesc()) {
            Ref<transport::TradingSessionDesc> chosen = offered->copy();
            chosen->setSubID(m_subId.c_str());
            connection->selectTradingSession(chosen.get());
        }
        excludeChannels(*connection);
        // The ID of the trading session goes into the open parameters: for the ID "A1" the string
        // is "SID=A1".
        if (!connection->open(("SID=" + m_sessionId).c_str())) {
            free(connection);
            return nullptr;
        }
        // The flag is tested before the hand-over, so a connection cancelled during open does not
        // reach the communicator. A refusal by onConnected is reported as CanceledError too, even
        // when nobody called cancel.
        if (cancelled() || !onConnected(*connection)) {
            error = CanceledError;
            free(connection);
            return nullptr;
        }
        error = NoConnectError;
        return connection;
    } catch (const transport::GenericException &failure) {
        logDebug("\nASyncSessionConnector(%d)::connect failed: %s", idOf(this), failure.getMessage());
        error = GeneralExceptionError;
        onLoginFailed();
        free(connection);
        return nullptr;
    }
}

// The cancel flag is read after the token call returns, so a cancel during that call wins even
// over a good token. An empty result means that error is already set and the caller must stop.
std::string ASyncSessionConnector::freshToken(int &error, const char *who)
{
    std::string token = m_communicator.obtainSSOToken();
    if (cancelled()) {
        error = CanceledError;
        return {};
    }
    if (token.empty()) {
        logDebug("\n%s::createSession token is supported, BUT NOT obtained\n\n%s(%d)::createSession end", who, who,
                 idOf(this));
        error = ObtainTokenError;
    }
    return token;
}

Ref<transport::IUserSession> ASyncSessionConnector::createOwnSession(const char *serverName, const std::string &token)
{
    std::string url, terminal, user;
    // Without login data the address, terminal and user name are passed on as empty strings.
    if (m_loginData) {
        m_loginData->getURL(url);
        m_loginData->getTerminal(terminal);
        m_loginData->getUserName(user);
    }
    return Ref<transport::IUserSession>::adopt(ConnectionManagerEx::createUserSessionSso(
        url.c_str(), terminal.c_str(), serverName, user.c_str(), token.c_str(), kApplication, ""));
}

// ---- Price feed ----------------------------------------------------------------------

void PriceSyncSessionConnector::onGiveUp()
{
    // Giving up the price feed means losing the whole session, whatever the trading connection's
    // state. The test keeps a session already marked lost from being reported again.
    if (m_communicator.getSessionStatus() != SessionLost)
        m_communicator.onSessionLost();
}

void PriceSyncSessionConnector::onLoginFailed()
{
    // Lock order: the transition mutex first, then the status machine's own internal mutex, which
    // the setter takes inside.
    platform::MutexGuard transition(m_communicator.statuses().transitionMutex());
    m_communicator.statuses().setInternalPriceSessionStatus(InternalDisconnected);
}

void PriceSyncSessionConnector::excludeChannels(transport::IUserSession &connection)
{
    connection.excludeChannels(IFixDefs::CHANNEL_TRADING_DATA);
}

Ref<transport::IUserSession> PriceSyncSessionConnector::createSession(int &error)
{
    const std::string token = freshToken(error, "PriceSyncSessionConnector");
    if (token.empty())
        return nullptr;
    if (!m_trading || !m_trading->loadStationDescriptor()) {
        logDebug("\nPriceSyncSessionConnector::createSession cant load statuis descriptor");
        error = NotReadyError;
        return nullptr;
    }
    Ref<transport::IUserSession> connection =
        Ref<transport::IUserSession>::adopt(ConnectionManagerEx::createPriceSession(m_trading.get(), token.c_str()));
    // A companion of the trading connection is preferred; a connection built from the login data
    // is the fallback when the manager returns null.
    if (!connection)
        connection = createOwnSession(PriceSide::kServerName, token);
    // Taken after the token call and the creation, so neither runs with the transition mutex held.
    platform::MutexGuard transition(m_communicator.statuses().transitionMutex());
    m_communicator.statuses().setInternalPriceSessionStatus(InternalConnecting);
    return connection;
}

bool PriceSyncSessionConnector::onConnected(transport::IUserSession &connection)
{
    if (m_communicator.getPriceSession())
        m_communicator.closePriceSession();
    {
        platform::MutexGuard transition(m_communicator.statuses().transitionMutex());
        // A logout or loss that came during the attempt keeps its status.
        const uint32_t trading = m_communicator.statuses().getInternalTradeSessionStatus();
        // Example: a logout has set InternalDisconnecting. The result is false, both statuses stay
        // as they are, and connect frees the new connection.
        if (trading != InternalConnected && trading != InternalConnecting)
            return false;
        // The trading status goes back to connecting as well, even from InternalConnected. Test
        // and change share one hold of the transition mutex, so no other holder can change the
        // status between them.
        m_communicator.statuses().setInternalPriceSessionStatus(InternalConnecting);
        m_communicator.statuses().setInternalTradeSessionStatus(InternalConnecting);
    }
    // Attached after open has succeeded and before the communicator learns of the connection, so
    // the listener is in place when onPriceFeedSessionOpened runs.
    connection.subscribeStatusListener(&m_communicator.getStatusListener());
    m_communicator.onPriceFeedSessionOpened(&connection);
    return true;
}

// ---- Chart ---------------------------------------------------------------------------

void ChartSyncSessionConnector::onGiveUp()
{
    // In the in-login mode the chart counts as part of the session, so giving up loses the
    // session. In other modes just the chart status drops to disconnected and the session goes on.
    if (m_communicator.getChartSessionMode() != kChartSessionModeInLogin)
        m_communicator.setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
    else if (m_communicator.getSessionStatus() != SessionLost)
        m_communicator.onSessionLost();
}

void ChartSyncSessionConnector::onLoginFailed()
{
    m_communicator.setChartSessionStatus(ZTGChartSessionStatus::Disconnected);
}

void ChartSyncSessionConnector::excludeChannels(transport::IUserSession &connection)
{
    connection.excludeChannels(kChartExcludedChannels);
}

Ref<transport::IUserSession> ChartSyncSessionConnector::createSession(int &error)
{
    const std::string token = freshToken(error, "ChartSyncSessionConnector");
    if (token.empty())
        return nullptr;
    Ref<transport::IUserSession> connection =
        Ref<transport::IUserSession>::adopt(ConnectionManagerEx::createChartSession(m_trading.get(), token.c_str()));
    if (!connection)
        connection = createOwnSession(ChartSide::kServerName, token);
    m_communicator.setChartSessionStatus(ZTGChartSessionStatus::Connecting);
    return connection;
}

// Unlike the price side, this does not look at the trading status and cannot refuse, so at this
// point only a cancel seen by connect turns a chart connection away.
bool ChartSyncSessionConnector::onConnected(transport::IUserSession &connection)
{
    if (m_communicator.getChartSession())
        m_communicator.closeChartSession();
    connection.subscribeStatusListener(&m_communicator.getStatusListener());
    m_communicator.onChartSessionOpened(&connection);
    return true;
}

} // namespace ztg
