/*
 * Carries out a price-feed or chart login on the job's own thread. run calls the login step of the
 * concrete job, which prepares a connection, opens it with the token or the trading session's ids,
 * and hands it to the communicator. A transport exception from any of these steps ends in run,
 * which reports the failure and then closes and frees whatever connection the step had left in the
 * shared reference. The end callback follows in both cases. The side templates at the end only
 * choose which communicator handlers are called.
 */
#include "session/SeparateSessionLoginJob.h"

#include "common/Logging.h"
#include "session/ServerCommunicator.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/IFixDefs.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace ztg {

using transport::ConnectionManagerEx;
using transport::IFixDefs;

namespace {
constexpr const char *kApplication = "Korvane";

// Turns the out-parameter getters into return values; the call through the member pointer is still
// virtual, so it reaches the concrete login data.
std::string read(const ISeparateSessionLoginData &data, void (ISeparateSessionLoginData::*getter)(std::string &) const)
{
    std::string text;
    (data.*getter)(text);
    return text;
}
} // namespace

std::string stationDescriptorFailure(const char *kindText)
{
    char buffer[1000];
    // For the kind "price feed" the text is "loadStationDescriptor of price feed server failed". A
    // longer kind text is cut at 999 characters rather than overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, "loadStationDescriptor of %s server failed", kindText ? kindText : "");
    return buffer;
}

ASeparateSessionLoginJob::ASeparateSessionLoginJob(std::unique_ptr<ISeparateSessionLoginData> loginData,
                                                   ServerCommunicator *communicator)
    : m_communicator(communicator), m_loginData(std::move(loginData))
{
}

ASeparateSessionLoginJob::~ASeparateSessionLoginJob() = default;

int ASeparateSessionLoginJob::run()
{
    // The end callback may drop the communicator's pointer to us: this one keeps us.
    const std::shared_ptr<ASeparateSessionLoginJob> self = shared_from_this();
    // Made before the login starts. It captures the communicator's address and not the job, so
    // calling it reads no member of this object.
    std::function<void()> end = makeEndCallback();
    // Declared outside the try block so that the handler can reach a connection that login created
    // but did not hand over.
    Ref<transport::IUserSession> connection;
    try {
        login(connection);
    } catch (const transport::GenericException &error) {
        logDebug("\nASeparateSessionLoginJob::run %s login failed", getKindText());
        onLoginFailed(error);
        // Does nothing if the login failed before there was a connection.
        takeApart(connection);
    }
    if (end)
        end();
    return -2;
}

void ASeparateSessionLoginJob::loadStationDescriptor(transport::IUserSession &connection)
{
    if (!connection.loadStationDescriptor())
        throw transport::GenericException(stationDescriptorFailure(getKindText()), -1);
}

void ASeparateSessionLoginJob::excludeChannels(transport::IUserSession &connection)
{
    // The side is told by the text of its server name: "ChartServer" excludes the nine channels of
    // kChartExcludedChannels, "PriceServer" excludes trading data alone.
    const bool chart = std::strcmp(getServerName(), ChartSide::kServerName) == 0;
    connection.excludeChannels(chart ? kChartExcludedChannels : IFixDefs::CHANNEL_TRADING_DATA);
}

void ASeparateSessionLoginJob::selectCurrentSubId(transport::IUserSession &connection)
{
    transport::TradingSessionDesc *offered = connection.getTradingSessionDesc();
    if (!offered)
        return;
    // The sub id is set on a copy, so the descriptor the connection offers stays as it was.
    // Without an offered descriptor the earlier selection stands.
    Ref<transport::TradingSessionDesc> chosen = offered->copy();
    chosen->setSubID(m_loginData->getCurrentSubID());
    connection.selectTradingSession(chosen.get());
}

void ASeparateSessionLoginJob::takeApart(Ref<transport::IUserSession> &connection)
{
    if (!connection)
        return;
    connection->prepareClose(true);
    connection->close();
    // The status listener stays subscribed until close has returned, so it can still hear the
    // closing. The reference is dropped last because the calls before it use the connection.
    connection->unsubscribeStatusListener(&m_communicator->getStatusListener());
    ConnectionManagerEx::freeUserSession(connection.get());
    connection.reset();
}

void SeparateSessionLoginJob::login(Ref<transport::IUserSession> &connection)
{
    const ISeparateSessionLoginData &data = *m_loginData;
    const std::string url = read(data, &ISeparateSessionLoginData::getURL);
    const std::string terminal = read(data, &ISeparateSessionLoginData::getTerminal);
    const std::string token = read(data, &ISeparateSessionLoginData::getToken);
    const std::string user = read(data, &ISeparateSessionLoginData::getUserName);
    const std::string sessionId = read(data, &ISeparateSessionLoginData::getSessionID);
    const std::string subId = read(data, &ISeparateSessionLoginData::getSubID);
    Ref<transport::TradingSessionDesc> terminalSession;
    // The token decides the whole path: with one, the user is named when the connection is
    // created; without one, the connection joins the trading session further down. A null token
    // was already turned into "" by the factory, so it takes the second path.
    if (!token.empty()) {
        connection = Ref<transport::IUserSession>::adopt(ConnectionManagerEx::createUserSessionSso(
            url.c_str(), terminal.c_str(), getServerName(), user.c_str(), token.c_str(), kApplication, ""));
    } else {
        // No user is given here. The user name goes to openWithSession together with the trading
        // session's id and sub id.
        connection = Ref<transport::IUserSession>::adopt(ConnectionManagerEx::createUserSession(
            url.c_str(), terminal.c_str(), getServerName(), "", "", kApplication, ""));
        terminalSession = makeRef<transport::TradingSessionDesc>("ZELQ", terminal.c_str(), terminal.c_str(),
                                                                 terminal.c_str(), false);
    }
    connection->subscribeStatusListener(&m_communicator->getStatusListener());
    // With a token terminalSession is still null here, and the real choice is made by
    // selectCurrentSubId once the station descriptor is loaded. Without a token this is the only
    // selection.
    connection->selectTradingSession(terminalSession.get());
    loadStationDescriptor(*connection);
    excludeChannels(*connection);
    if (!token.empty()) {
        selectCurrentSubId(*connection);
        // A session id of "abc" is passed as "SID=abc".
        connection->open(("SID=" + sessionId).c_str());
    } else {
        connection->openWithSession(sessionId.c_str(), subId.c_str(), user.c_str(), 0);
    }
    // The reference is cleared only after the handler returns. If the handler throws a transport
    // exception, run still finds the connection and takes it apart.
    onSessionOpened(connection.get());
    connection.reset(); // handed over
}

SeparateSessionLoginJob3::SeparateSessionLoginJob3(std::unique_ptr<ISeparateSessionLoginData> loginData,
                                                   ServerCommunicator *communicator,
                                                   transport::IUserSession *connection)
    : ASeparateSessionLoginJob(std::move(loginData), communicator),
      m_connection(Ref<transport::IUserSession>::share(connection))
{
}

SeparateSessionLoginJob3::~SeparateSessionLoginJob3()
{
    // Waits for the thread first, because login moves m_connection out. What is left afterwards
    // belongs to a job whose login never began, and nobody else would free it.
    join();
    if (m_connection)
        ConnectionManagerEx::freeUserSession(m_connection.get());
}

void SeparateSessionLoginJob3::login(Ref<transport::IUserSession> &connection)
{
    // From here run's failure path owns the clean-up, and the destructor finds nothing to free a
    // second time.
    connection = std::move(m_connection);
    const ISeparateSessionLoginData &data = *m_loginData;
    const std::string token = read(data, &ISeparateSessionLoginData::getToken);
    const std::string sessionId = read(data, &ISeparateSessionLoginData::getSessionID);
    // Unlike the job that makes its own connection, this one loads the station descriptor only
    // with a token, and does so before the status listener is subscribed.
    if (!token.empty()) {
        loadStationDescriptor(*connection);
        selectCurrentSubId(*connection);
    }
    connection->subscribeStatusListener(&m_communicator->getStatusListener());
    excludeChannels(*connection);
    if (!token.empty()) {
        connection->open(("SID=" + sessionId).c_str());
    } else {
        const std::string subId = read(data, &ISeparateSessionLoginData::getSubID);
        const std::string user = read(data, &ISeparateSessionLoginData::getUserName);
        connection->openWithSession(sessionId.c_str(), subId.c_str(), user.c_str(), 0);
    }
    onSessionOpened(connection.get());
    connection.reset(); // handed over
}

template <class Base, class Side>
void SideLoginJob<Base, Side>::onSessionOpened(transport::IUserSession *connection)
{
    // The side is a type, so the branch is chosen at compile time and each instantiation contains
    // one handler call. The this-> is needed because the member comes from a base that depends on
    // a template parameter.
    if constexpr (std::is_same_v<Side, PriceSide>)
        this->m_communicator->onPriceFeedSessionOpened(connection);
    else
        this->m_communicator->onChartSessionOpened(connection);
}

template <class Base, class Side>
void SideLoginJob<Base, Side>::onLoginFailed(const transport::GenericException &error)
{
    if constexpr (std::is_same_v<Side, PriceSide>)
        this->m_communicator->onPriceSessionLoginFailed(error);
    else
        this->m_communicator->onChartSessionLoginFailed(error);
}

template <class Base, class Side>
std::function<void()> SideLoginJob<Base, Side>::makeEndCallback()
{
    // Copied to a local so that the lambda captures the pointer itself and not this.
    ServerCommunicator *communicator = this->m_communicator;
    if constexpr (std::is_same_v<Side, PriceSide>)
        return [communicator] { communicator->onEndPriceLoginJob(); };
    else
        return [communicator] { communicator->onEndChartLoginJob(); };
}

// The member bodies above are visible in this file alone, and the header declares these four
// instantiations extern. A new pairing of base and side needs a line in both places, or it fails
// to link.
template class SideLoginJob<SeparateSessionLoginJob, PriceSide>;
template class SideLoginJob<SeparateSessionLoginJob3, PriceSide>;
template class SideLoginJob<SeparateSessionLoginJob, ChartSide>;
template class SideLoginJob<SeparateSessionLoginJob3, ChartSide>;

} // namespace ztg
