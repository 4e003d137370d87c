#include "session/CZTGSession.h"

#include "common/Logging.h"
#include "protocols/factories/ClosedHistorySize.h"
#include "protocols/factories/ProtocolChoice.h"
#include "protocols/requests/BaseRequest.h"
#include "IZTGTableResponseReaders.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "session/CustomerRefusedCommands.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"
#include "session/LoginJob.h"
#include "session/TableManagerInstrumentsTarget.h"
#include "session/UnansweredRequestTexts.h"
#include "transport/ConnectionManagerEx.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

namespace ztg {
namespace {

/// What the session-opened callback tells the communicator: complete, complete with a
/// password change, or completed later by the initial requests' answers.
constexpr int kLoginComplete = 1;
constexpr int kLoginCompleteChangePassword = -1;
constexpr int kLoginPending = 0;

/// getReportURL and getSSOToken: no account id; not logged in (no trade desk).
constexpr int kNoAccountId = -9;
constexpr int kNotLoggedIn = -3;

using transport::ConnectionManagerEx;

} // namespace

CZTGSession::CZTGSession(UserSessionFactory &connections)
    : m_requestFactory(makeRef<RequestFactoryFromSession>(this)),
      m_communicator(std::make_unique<ServerCommunicator>(makeCallbacks(), connections))
{
    // The QEL protocol provider of every login makes its reader factory with this.
    installQelResponseReaders();
}

CZTGSession::~CZTGSession()
{
    // First: a host thread still inside a forwarded call finishes before anything goes.
    m_requestFactory->detachSession();
    if (m_communicator)
        m_communicator->getPreListener().setTablesManager(nullptr);
    releaseTradeDesk();
    releaseLoginObjects();
    m_communicator.reset(); // stops every job; its reset callback finds nothing left
    {
        platform::MutexGuard guard(m_loginMutex);
        m_tableManagerListener.reset();
    }
}

int CZTGSession::id() const { return static_cast<int>(reinterpret_cast<std::intptr_t>(this)); }

ServerCommunicatorCallbacks CZTGSession::makeCallbacks()
{
    ServerCommunicatorCallbacks callbacks;
    callbacks.mOnSessionOpened = [this](transport::IUserSession *trading) { return onSessionOpened(trading); };
    callbacks.mOnSessionReset = [this] { onSessionReset(); };
    callbacks.mOnPriceSessionOpened = [this](transport::IUserSession *price) { onPriceSessionOpened(price); };
    callbacks.mOnChartSessionOpened = [this](transport::IUserSession *chart) { onChartSessionOpened(chart); };
    callbacks.mOnTradeSessionReconnected = [this](transport::IUserSession *trading) {
        onTradeSessionReconnected(trading);
    };
    callbacks.mReleaseOnDisconnect = [this] { release(); };
    callbacks.mAddRefOnJobStart = [this] { addRef(); };
    callbacks.mReleaseOnJobEnd = [this] { release(); };
    return callbacks;
}

// ---- Login and logout -------------------------------------------------------------------

template <class Start>
bool CZTGSession::startLogin(Start start)
{
    if (!getCommunicator() || getCommunicator()->getSessionStatus() != Disconnected)
        return false;
    addRef(); // the login's reference, given back when the status returns to Disconnected
    if (start())
        return true;
    release();
    return false;
}

bool CZTGSession::login(const char *user, const char *password, const char *url, const char *connection)
{
    return startLogin([&] { return getCommunicator()->login(user, password, url, connection); });
}

bool CZTGSession::loginWithToken(const char *user, const char *token, const char *url, const char *connection)
{
    return startLogin([&] { return getCommunicator()->loginWithToken(user, token, url, connection); });
}

void CZTGSession::logout()
{
    if (getCommunicator() && !isStatus({Disconnected, SessionLost}))
        getCommunicator()->logout();
}

void CZTGSession::shutdown()
{
    ServerCommunicator *communicator = getCommunicator();
    if (!communicator)
        return;
    const Ref<CZTGSession> keepAlive = Ref<CZTGSession>::share(this);
    if (getSessionStatus() != Disconnected)
        logout();
    if (isLoginJobThread(*communicator)) {
        // The logout job waits for this very job: it ends the login once the callback
        // that called us returns. Waiting for it here would wait for ourselves.
        m_shutDown.store(true, std::memory_order_release);
        return;
    }
    communicator->getPreListener().setTablesManager(nullptr);
    communicator->waitAndDeleteAllSessionsLoginJobs();
    // The wait cuts the logout job off before it reaches Disconnected; the login's
    // reference would never come back. Finish the logout here instead.
    if (getSessionStatus() != Disconnected)
        communicator->finishLogout();
    // From here on the session answers as one without a communicator. The object itself
    // goes with the session: shutdown may run inside a callback of the communicator's own
    // threads, which must not find it destroyed under them.
    m_shutDown.store(true, std::memory_order_release);
}

bool CZTGSession::isLoginJobThread(ServerCommunicator &communicator)
{
    const std::shared_ptr<LoginJob> job = communicator.getLoginJob();
    return job && job->getHandle().isCurrentThread();
}

// ---- Statuses and the login's choices ---------------------------------------------------

bool CZTGSession::isStatus(std::initializer_list<ZTGSessionStatus> statuses)
{
    const ZTGSessionStatus now = getSessionStatus();
    for (ZTGSessionStatus status : statuses)
        if (now == status)
            return true;
    return false;
}

ZTGSessionStatus CZTGSession::getSessionStatus()
{
    return getCommunicator() ? getCommunicator()->getSessionStatus() : Disconnected;
}

void CZTGSession::subscribeSessionStatus(IZTGSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->subscribeSessionStatus(listener);
}

void CZTGSession::unsubscribeSessionStatus(IZTGSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->unsubscribeSessionStatus(listener);
}

void CZTGSession::subscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->subscribeChartSessionStatus(listener);
}

void CZTGSession::unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->unsubscribeChartSessionStatus(listener);
}

ZTGChartSessionStatus CZTGSession::getChartSessionStatus()
{
    return getCommunicator() ? getCommunicator()->getChartSessionStatus() : ZTGChartSessionStatus::Disconnected;
}

void CZTGSession::setChartSessionMode(int mode)
{
    if (getCommunicator() && getSessionStatus() == Disconnected)
        getCommunicator()->setChartSessionMode(mode);
}

int CZTGSession::getChartSessionMode() { return getCommunicator() ? getCommunicator()->getChartSessionMode() : 0; }

void CZTGSession::setPriceUpdateMode(int mode)
{
    if (getCommunicator())
        getCommunicator()->setPriceUpdateMode(mode);
}

int CZTGSession::getPriceUpdateMode() { return getCommunicator() ? getCommunicator()->getPriceUpdateMode() : 0; }

IZTGSessionDescriptorCollection *CZTGSession::getTradingSessionDescriptors()
{
    return getCommunicator() ? getCommunicator()->getTradingSessionDescriptors().detach() : nullptr;
}

void CZTGSession::setTradingSession(const char *sessionId, const char *pin)
{
    if (getCommunicator())
        getCommunicator()->setTradingSession(sessionId, pin);
}

void CZTGSession::useTableManager(ZTGTableManagerMode mode, IZTGTableManagerListener *listener)
{
    if (getSessionStatus() != Disconnected)
        return;
    m_tableManagerMode.store(mode);
    Ref<IZTGTableManagerListener> replaced = Ref<IZTGTableManagerListener>::share(listener);
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_tableManagerListener, replaced); // the old one goes after the guard
}

void CZTGSession::subscribeResponse(IZTGResponseListener *listener)
{
    if (getCommunicator())
        getCommunicator()->getMessageListener().responseListeners().add(listener);
}

bool CZTGSession::isRequestPending(const char *requestId)
{
    return getCommunicator() && getCommunicator()->getMessageListener().registry().contains(requestId);
}

void CZTGSession::unsubscribeResponse(IZTGResponseListener *listener)
{
    if (getCommunicator())
        getCommunicator()->getMessageListener().responseListeners().remove(listener);
}

// ---- The connection's texts and settings ----------------------------------------------

const char *CZTGSession::getTradeSessionInfo()
{
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    transport::TradingSessionDesc *desc = trading ? trading->getTradingSessionDesc() : nullptr;
    return desc ? desc->getSubID() : nullptr; // the connection's own text, valid while it lives
}

const char *CZTGSession::getSessionID()
{
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    return trading ? trading->getSessionID() : nullptr;
}

const char *CZTGSession::getUserName()
{
    const Ref<LoginData> loginData = getCommunicator() ? getCommunicator()->getLoginData() : nullptr;
    return loginData ? loginData->getUserName() : nullptr; // the login's text, valid until the login ends
}

int CZTGSession::getClosedHistorySize() { return closedHistorySize(); }

bool CZTGSession::setPullingInterval(int milliseconds)
{
    ConnectionManagerEx::setPullingInterval(milliseconds);
    return true;
}

int CZTGSession::getPullingInterval() { return ConnectionManagerEx::getPullingInterval(); }
int CZTGSession::getOriginPullingInterval() { return ConnectionManagerEx::getOriginPullingInterval(); }
int CZTGSession::getMaxPullingInterval() { return ConnectionManagerEx::getMaxPullingInterval(); }

int CZTGSession::getReportURL(char *buffer, int size, const char *accountID, DATE, DATE, const char *, const char *)
{
    if (buffer && size >= 1)
        buffer[0] = '\0';
    if (!accountID || !*accountID)
        return kNoAccountId;
    return kNotLoggedIn; // no trade desk
}

int CZTGSession::getSSOToken(char *buffer, int size)
{
    if (buffer && size >= 1)
        buffer[0] = '\0';
    return kNotLoggedIn; // no trade desk
}

// ---- The login's objects ----------------------------------------------------------------

Ref<IProtocolProvider> CZTGSession::getProtocolProvider() const
{
    platform::MutexGuard guard(m_loginMutex);
    return m_protocolProvider;
}

std::shared_ptr<ServerTimeProvider> CZTGSession::getServerTimeProvider() const
{
    platform::MutexGuard guard(m_loginMutex);
    return m_serverTimeProvider;
}

Ref<RequestFactoryBase> CZTGSession::currentRequestFactory()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_protocolProvider ? Ref<RequestFactoryBase>::adopt(m_protocolProvider->getRequestFactory()) : nullptr;
}

IZTGRequestFactory *CZTGSession::getDealerRequestFactory()
{
    if (!isStatus({Connected, PriceSessionReconnecting, ConnectedWithNeedToChangePassword}) || !getProtocolProvider())
        return nullptr;
    return m_requestFactory.share();
}

IZTGResponseReaderFactory *CZTGSession::getResponseReaderFactory()
{
    if (!isStatus({Connected, ConnectedWithNeedToChangePassword}))
        return nullptr;
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    return provider ? provider->getResponseReaderFactory() : nullptr;
}

DATE CZTGSession::getServerTime()
{
    const std::shared_ptr<ServerTimeProvider> clock = getServerTimeProvider();
    return clock ? clock->getServerTime() : 0.0;
}

void CZTGSession::releaseLoginObjects()
{
    Ref<IProtocolProvider> provider;
    std::shared_ptr<ServerTimeProvider> clock;
    {
        platform::MutexGuard guard(m_loginMutex);
        provider = std::move(m_protocolProvider);
        clock = std::move(m_serverTimeProvider);
    }
    if (clock && m_communicator)
        m_communicator->getMessageListener().clearServerClock();
    if (provider)
        if (Ref<RequestFactoryBase> factory = Ref<RequestFactoryBase>::adopt(provider->getRequestFactory()))
            factory->detachSession();
}

// ---- Sending --------------------------------------------------------------------------

void CZTGSession::sendRequest(IZTGRequest *request)
{
    if (!request)
        return;
    if (const char *refusal = sendingRefusal(request)) {
        // Heard once, as every request that leaves no answer to wait for.
        if (ServerCommunicator *communicator = getCommunicator())
            communicator->getMessageListener().notifyRequestFailed(request, refusal);
        return;
    }
    stampAndKeep(request);
    m_requestSender.sendRequest(request);
}

const char *CZTGSession::sendingRefusal(IZTGRequest *request)
{
    const ZTGSessionStatus status = getSessionStatus();
    if (status != Connected && status != ConnectedWithNeedToChangePassword) {
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : not sent in status %d", id(), request->getRequestID(),
                 static_cast<int>(status));
        return kNotSentNotConnected;
    }
    if (isRefusedForUserKind(getUserKind(), request)) {
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : not sent, a command refused to this kind of user", id(),
                 request->getRequestID());
        return kNotSentRefusedToUser;
    }
    return nullptr;
}

void CZTGSession::sendLoadRequest(IZTGRequest *request)
{
    if (!request)
        return;
    stampAndKeep(request);
    m_requestSender.sendRequest(request);
}

void CZTGSession::forgetLoadRequest(IZTGRequest *request)
{
    if (request)
        m_timedRequests.erase(request);
}

void CZTGSession::stampAndKeep(IZTGRequest *request)
{
    const int64_t timeout = m_requestTimeout.load();
    if (timeout == -1)
        return;
    // Only the library's requests carry a time-out; a nested batch is kept as a whole.
    if (BaseRequest *own = ownRequest(request)) {
        const std::shared_ptr<ServerTimeProvider> clock = getServerTimeProvider();
        own->timeout().stamp(static_cast<uint64_t>(timeout), clock ? clock->currentServerTime() : 0.0);
        m_timedRequests.insert(own);
    }
}

void CZTGSession::RequestSender::sendRequest(IZTGRequest *request)
{
    ServerCommunicator *communicator = m_session.getCommunicator();
    if (!communicator || !request || !m_session.getProtocolProvider())
        return;
    try {
        communicator->sendRequest(request);
    } catch (...) {
        // Nothing may reach the host's thread: the response listeners have heard of the
        // failure, and the request waits for no answer.
        m_session.getTimedRequests().erase(request);
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : sending failed", m_session.id(), request->getRequestID());
    }
}

// ---- The communicator's callbacks -------------------------------------------------------

int CZTGSession::onSessionOpened(transport::IUserSession *trading)
{
    Ref<IProtocolProvider> provider = createProtocolProvider(trading, this);
    const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider->getResponseReaderFactory());
    auto clock = std::make_shared<ServerTimeProvider>(readers.get());
    Ref<IProtocolProvider> previous = provider;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_protocolProvider, previous);
        std::swap(m_serverTimeProvider, clock);
    }
    if (getCommunicator())
        getCommunicator()->getMessageListener().setServerClock(getServerTimeProvider(), &m_timedRequests);
    if (previous) // a provider left from an earlier login lets its factory go
        if (Ref<RequestFactoryBase> factory = Ref<RequestFactoryBase>::adopt(previous->getRequestFactory()))
            factory->detachSession();

    Ref<IZTGTableManagerListener> tableManagerListener;
    {
        platform::MutexGuard guard(m_loginMutex);
        tableManagerListener = m_tableManagerListener;
    }
    auto initializer = std::make_unique<TradeDeskInitializer>(provider, std::move(tableManagerListener));
    Ref<SessionTradeDesk> tradeDesk = initializer->createTradeDesk(trading, getTableManagerMode());
    if (!tradeDesk) {
        ServerCommunicator *communicator = getCommunicator();
        if (!communicator)
            return kLoginPending;
        TradeDeskInitializer *started = initializer.get();
        std::unique_ptr<TradeDeskInitializer> replaced;
        {
            platform::MutexGuard guard(m_loginMutex);
            replaced = std::exchange(m_initializer, std::move(initializer));
        }
        replaced.reset();
        started->start(*communicator, [this, started](bool success, Ref<SessionTradeDesk> desk,
                                                      const std::string &error) {
            onTradeDeskBuilt(started, success, std::move(desk), error);
        });
        return kLoginPending;
    }
    tradeDesk->readMarketOpen();
    Ref<SessionTradeDesk> replaced = tradeDesk;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_tradeDesk, replaced);
    }
    setUpTradeDesk(*tradeDesk, *provider);
    // Without price-feed or chart logins of their own, the login is ready now.
    buildLoginRules(trading, *tradeDesk, *provider);
    // The loads' answers may come before the communicator takes the connection as the
    // trading one once this returns: the message listener must know it already.
    if (getCommunicator())
        getCommunicator()->getMessageListener().setTradeSession(trading);
    startTableLoads(*tradeDesk);
    return loginResult(*tradeDesk);
}

void CZTGSession::onTradeDeskBuilt(const TradeDeskInitializer *initializer, bool success,
                                   Ref<SessionTradeDesk> tradeDesk, const std::string &error)
{
    ServerCommunicator *communicator = getCommunicator();
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    if (!communicator || !provider)
        return;
    {
        platform::MutexGuard guard(m_loginMutex);
        if (m_initializer.get() != initializer)
            return; // a reset or a newer login came first
    }
    if (!success || !tradeDesk) {
        communicator->failOpenedLogin(error.c_str());
        return;
    }
    tradeDesk->readMarketOpen();
    Ref<SessionTradeDesk> replaced = tradeDesk;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_tradeDesk, replaced);
    }
    setUpTradeDesk(*tradeDesk, *provider);
    buildLoginRules(communicator->getTradeSession().get(), *tradeDesk, *provider);
    startTableLoads(*tradeDesk);
    communicator->finishOpenedLogin(loginResult(*tradeDesk));
}

void CZTGSession::setUpTradeDesk(SessionTradeDesk &tradeDesk, IProtocolProvider &provider)
{
    TablesManager &tables = tradeDesk.tablesManager();
    tables.setSession(this);
    tables.setMode(getTableManagerMode());
    tables.setProtocolProvider(&provider);
    if (const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory()))
        readers->setTablesManager(&tables);
    if (getCommunicator())
        getCommunicator()->getPreListener().setTablesManager(
            makeRef<TableManagerInstrumentsTarget>(Ref<TablesManager>::share(&tables)), provider.getNonChangedValue());
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    const char *timeZone = properties ? properties->findProperty("BASE_TIME_ZONE") : nullptr;
    m_timeConverter->setServerTimeZone(timeZone ? timeZone : "");
    Ref<IZTGPipCostCalculator> calculator = createPipCostCalculator(&tradeDesk, getTableManagerMode());
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_pipCostCalculator, calculator); // the old one goes after the guard
}

void CZTGSession::startTableLoads(SessionTradeDesk &tradeDesk)
{
    if (getTableManagerMode() == Yes)
        tradeDesk.tablesManager().onLoginCompleted();
}

IZTGTableManager *CZTGSession::getTableManager()
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    if (!tradeDesk || tradeDesk->tablesManager().getMode() != Yes)
        return nullptr;
    return Ref<TablesManager>::share(&tradeDesk->tablesManager()).detach();
}

IZTGTableManager *CZTGSession::getTableManagerByAccount(const char *accountId)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    if (!tradeDesk || tradeDesk->tablesManager().getMode() != Yes)
        return nullptr;
    return tradeDesk->tablesManager().getTableManagerByAccount(accountId);
}

IZTGPermissionChecker *CZTGSession::getPermissionCheckerByAccount(IZTGAccountRow *account)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    return tradeDesk ? tradeDesk->createPermissionCheckerByAccount(account).detach() : nullptr;
}

IZTGTradingSettingsProvider *CZTGSession::getTradingSettingsProviderByAccount(IZTGAccountRow *account)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    return tradeDesk ? tradeDesk->createTradingSettingsProviderByAccount(account).detach() : nullptr;
}

void CZTGSession::buildLoginRules(transport::IUserSession *trading, SessionTradeDesk &tradeDesk,
                                  IProtocolProvider &provider)
{
    Ref<LoginRules> rules = LoginRules::fill(trading, {Offers, Accounts});
    const Ref<PermissionChecker> checker = Ref<PermissionChecker>::adopt(tradeDesk.getPermissionChecker());
    if (rules->isTableLoadedByDefault(Accounts)) {
        // The dealer flag comes from the login's Accounts rows.
        const Ref<IZTGResponse> response = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Accounts));
        const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
        const Ref<IZTGAccountsTableResponseReader> accounts =
            readers && response ? Ref<IZTGAccountsTableResponseReader>::adopt(readers->createAccountsTableReader(response.get()))
                                : nullptr;
        checker->setDealerFlag(accounts.get());
    } else {
        checker->setTrailingMode();
        checker->setDefaultPermissions();
    }
    rules->setPermissionChecker(checker);
    const Ref<TradingSettingsProvider> &settings = tradeDesk.tradingSettingsProvider();
    settings->init();
    rules->setTradingSettingsProvider(settings);
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_loginRules, rules); // the old rules go after the guard
}

int CZTGSession::loginResult(SessionTradeDesk &tradeDesk)
{
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    const char *change = properties ? properties->findProperty("FORCE_PASSWORD_CHANGE") : nullptr;
    return change && *change == 'Y' ? kLoginCompleteChangePassword : kLoginComplete;
}

void CZTGSession::releaseTradeDesk()
{
    Ref<SessionTradeDesk> tradeDesk;
    Ref<LoginRules> rules;
    std::unique_ptr<TradeDeskInitializer> initializer;
    Ref<IZTGPipCostCalculator> calculator;
    Ref<IZTGInstrumentInfoProvider> instruments;
    {
        platform::MutexGuard guard(m_loginMutex);
        tradeDesk = std::move(m_tradeDesk);
        rules = std::move(m_loginRules);
        initializer = std::move(m_initializer);
        calculator = std::move(m_pipCostCalculator);
        instruments = std::move(m_instrumentInfoProvider);
    }
    initializer.reset(); // outside the lock: it waits for an answer under way
    if (tradeDesk)
        tradeDesk->tablesManager().detachSession();
}

Ref<SessionTradeDesk> CZTGSession::currentTradeDesk() const
{
    platform::MutexGuard guard(m_loginMutex);
    return m_tradeDesk;
}

TradeDesk *CZTGSession::getTradeDesk() { return currentTradeDesk().share(); }

IZTGPipCostCalculator *CZTGSession::getPipCostCalculator()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_pipCostCalculator.share();
}

IZTGInstrumentInfoProvider *CZTGSession::getInstrumentInfoProvider()
{
    platform::MutexGuard guard(m_loginMutex);
    if (!m_instrumentInfoProvider && m_tradeDesk)
        m_instrumentInfoProvider = createInstrumentInfoProvider(m_tradeDesk.get());
    return m_instrumentInfoProvider.share();
}

IZTGLoginRules *CZTGSession::getLoginRules()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_loginRules.share();
}

int CZTGSession::getUserKind()
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    return tradeDesk ? static_cast<int>(tradeDesk->getUserKind()) : UserUndefined;
}

void CZTGSession::subscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener)
{
    if (const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk())
        tradeDesk->addListener(listener);
}

void CZTGSession::unsubscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener)
{
    if (const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk())
        tradeDesk->removeListener(listener);
}

void CZTGSession::onSessionReset()
{
    releaseTradeDesk();
    releaseLoginObjects();
    if (getCommunicator())
        getCommunicator()->getPreListener().setTablesManager(nullptr);
    m_timedRequests.clear();
    Ref<IZTGTableManagerListener> listener;
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_tableManagerListener, listener); // released after the guard
}

void CZTGSession::onPriceSessionOpened(transport::IUserSession *price)
{
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    if (!price || !provider || !trading)
        return;
    const char *priceProtocol = price->getSessionProperty("TransportProvider");
    const char *tradingProtocol = trading->getSessionProperty("TransportProvider");
    const bool same = (!priceProtocol && !tradingProtocol) ||
                      (priceProtocol && tradingProtocol && std::strcmp(priceProtocol, tradingProtocol) == 0);
    if (same)
        return;
    const Ref<ResponseReaderFactory> main = Ref<ResponseReaderFactory>::adopt(provider->getResponseReaderFactory());
    const Ref<ResponseReaderFactory> chained = createResponseReaderFactoryByProvider(priceProtocol, price->getSessionID());
    chained->setTablesManager(main->getTablesManager().get());
    chained->setNonChangedValue(main->getNonChangedValue());
    main->setChained(chained.get());
}

void CZTGSession::onChartSessionOpened(transport::IUserSession *chart)
{
    if (const Ref<IProtocolProvider> provider = getProtocolProvider())
        provider->setRequestContext(chart);
}

void CZTGSession::onTradeSessionReconnected(transport::IUserSession *trading)
{
    if (!getCommunicator())
        return;
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    if (const Ref<IProtocolProvider> provider = getProtocolProvider(); provider && tradeDesk)
        TradeDeskInitializer(provider).reprocessLoginResponses(trading, getTableManagerMode(), tradeDesk.get());
    // No price-feed or chart login of its own is pending: the login is back at once.
    if (getSessionStatus() != Connected)
        getCommunicator()->changeSessionStatus(Connected);
    getCommunicator()->statuses().setInternalTradeSessionStatus(InternalConnected);
}

} // namespace ztg
