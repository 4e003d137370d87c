#pragma once
// CZTGSession: the object behind IZTGSession, IZTGSessionPrivate and IZTGDealerSession.
// It owns the server communicator (connections, jobs, statuses) and the objects of one
// login: the protocol provider chosen when the trading connection opens and the
// server-time provider over the provider's reader factory. Most operations check the
// status, forward to the communicator and hand objects out with a reference for the
// caller.
//
// When the trading connection opens, the session builds the login's trade desk (from the
// results fetched with the login, or from the answers of the initial requests) and its
// login rules; the user kind, the system-properties listeners and the customer filter
// follow the trade desk, and so does the table manager (handed out while the mode is
// Yes). The commissions provider and its controller live with the session and are
// detached when it goes; the rollover getter returns null (-3 for the report URL and
// token). The response listeners are the communicator's message listener's; the
// login's server clock and the timed requests are handed to it when the trading
// connection opens and taken back at the reset.
//
// Ownership: born with one reference (the creator's). A login holds one more from
// login() until the status returns to Disconnected, each running job one more; so the
// host may release its reference at any time. The forwarding request factory is created
// once, handed out with a reference and detached when the session is destroyed.
//
// Threads: host threads, the communicator's job threads and the transport's threads
// call in at the same time. Locks, in their order (take only forwards):
//   the forwarding factory's lock (held for a whole forwarded call)
//   -> m_loginMutex: m_protocolProvider, m_serverTimeProvider, m_tableManagerListener,
//      m_tradeDesk, m_loginRules, m_initializer (held only to copy or swap them;
//      references are dropped and the initializer destroyed after it)
//   -> the communicator's and the timed-request map's own locks.
// useTableManager and setChartSessionMode decide on a status read just before the
// change. m_requestTimeout, m_tableManagerMode and m_shutDown are atomic. m_communicator
// lives from the constructor to the destructor; after shutdown (m_shutDown) the session
// answers as one without a communicator.
#include "common/TimeConverter.h"
#include "IZTGSession.h"
#include "IZTGTableManagerListener.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/factories/IProtocolProvider.h"
#include "protocols/factories/RequestFactoryFromSession.h"
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/desk/TableSession.h"
#include "session/IRequestSender.h"
#include "session/IResponseProvider.h"
#include "session/ServerCommunicator.h"
#include "session/LoginCalculators.h"
#include "session/LoginRules.h"
#include "session/ServerTimeProvider.h"
#include "calculators/SessionCalculators.h"
#include "calculators/commissions/CommissionStatusSource.h"
#include "calculators/commissions/InternalCommissionController.h"
#include "calculators/commissions/ZTGCommissionsProvider.h"
#include "session/SessionTradeDesk.h"
#include "session/TradeDeskInitializer.h"
#include "session/TimedRequestMap.h"
#include "session/UserSessionFactory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace ztg {

class CZTGSession final : public TThreadSafeAddRefImpl<IZTGDealerSession>,
                          public IResponseProvider,
                          public CurrentRequestFactorySource,
                          public RequestFactorySession,
                          public TableSession
{
public:
    /// connections: where the logins' trading connections come from (tests pass their own).
    explicit CZTGSession(UserSessionFactory &connections = UserSessionFactory::transport());

    // ---- IZTGSession ------------------------------------------------------------------
    IZTGLoginRules *getLoginRules() override;
    bool login(const char *user, const char *password, const char *url, const char *connection) override;
    bool loginWithToken(const char *user, const char *token, const char *url, const char *connection) override;
    void logout() override;
    void subscribeSessionStatus(IZTGSessionStatus *listener) override;
    void unsubscribeSessionStatus(IZTGSessionStatus *listener) override;
    IZTGSessionDescriptorCollection *getTradingSessionDescriptors() override;
    void setTradingSession(const char *sessionId, const char *pin) override;
    void subscribeResponse(IZTGResponseListener *listener) override;
    void unsubscribeResponse(IZTGResponseListener *listener) override;
    /// The current login's trade desk takes or drops the listener; nothing without one.
    void subscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener) override;
    void unsubscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener) override;
    IZTGRequestFactory *getRequestFactory() override { return getDealerRequestFactory(); }
    IZTGResponseReaderFactory *getResponseReaderFactory() override;
    void sendRequest(IZTGRequest *request) override;
    void setRequestTimeout(int64_t milliseconds) override { m_requestTimeout.store(milliseconds); }
    int64_t getRequestTimeout() override { return m_requestTimeout.load(); }
    IZTGTimeConverter *getTimeConverter() override { return m_timeConverter.share(); }
    void setPriceUpdateMode(int mode) override;
    int getPriceUpdateMode() override;
    DATE getServerTime() override;
    int getReportURL(char *buffer, int size, const char *accountID, DATE from, DATE till, const char *outputFormat,
                     const char *language) override;
    int getSSOToken(char *buffer, int size) override;
    IZTGTableManager *getTableManager() override;
    IZTGTableManager *getTableManagerByAccount(const char *accountId) override;
    void useTableManager(ZTGTableManagerMode mode, IZTGTableManagerListener *listener) override;
    ZTGSessionStatus getSessionStatus() override;
    bool setPullingInterval(int milliseconds) override;
    int getPullingInterval() override;
    int getOriginPullingInterval() override;
    int getMaxPullingInterval() override;
    const char *getTradeSessionInfo() override;
    void setChartSessionMode(int mode) override;
    int getChartSessionMode() override;
    void subscribeChartSessionStatus(IZTGChartSessionStatus *listener) override;
    void unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener) override;
    ZTGChartSessionStatus getChartSessionStatus() override;
    /// The trade desk's user kind; UserUndefined without one.
    int getUserKind() override;
    const char *getUserName() override;
    IZTGCommissionsProvider *getCommissionsProvider() override { return m_commissionsProvider.share(); }
    IZTGRolloverProvider *getRolloverProvider() override;
    void shutdown() override;

    // ---- IZTGSessionPrivate -------------------------------------------------------------
    const char *getSessionID() override;
    IZTGPipCostCalculator *getPipCostCalculator() override;
    IZTGInstrumentInfoProvider *getInstrumentInfoProvider() override;

    // ---- IZTGDealerSession --------------------------------------------------------------
    IZTGTableManager *getDealerTableManager() override { return nullptr; }
    IZTGRequestFactory *getDealerRequestFactory() override;
    IZTGPermissionChecker *getPermissionCheckerByAccountID(const char *) override { return nullptr; }
    IZTGPermissionChecker *getPermissionCheckerByAccount(IZTGAccountRow *account) override;
    IZTGTradingSettingsProvider *getTradingSettingsProviderByAccountID(const char *) override { return nullptr; }
    IZTGTradingSettingsProvider *getTradingSettingsProviderByAccount(IZTGAccountRow *account) override;

    // ---- Inside the library -----------------------------------------------------------

    /// The request factory of the current login with a reference, or null.
    Ref<RequestFactoryBase> currentRequestFactory() override;
    /// What the request factories read (chart mode and status: see above); a pending
    /// request is one the message listener still waits to answer.
    TradeDesk *getTradeDesk() override;
    /// The current login's trade desk, or null.
    Ref<SessionTradeDesk> currentTradeDesk() const;
    /// What the login's tables use (TableSession); the rest of it is IZTGSession's.
    void sendInternalRequest(IZTGRequest *request) override { m_requestSender.sendRequest(request); }
    void sendLoadRequest(IZTGRequest *request) override;
    void forgetLoadRequest(IZTGRequest *request) override;
    int getClosedHistorySize() override;
    bool isRequestPending(const char *requestId) override;
    /// Hands the row's profile changes to the profile refresh controller.
    void onAccountRowReplaced(IZTGAccountRow *row, IZTGAccountRow *old) override;
    IZTGTradingSettingsProvider *getLoginTradingSettings() override;
    /// The current login's provider, or null.
    Ref<IProtocolProvider> getProtocolProvider() const;
    /// The current login's server clock, or null; the message listener reads it.
    std::shared_ptr<ServerTimeProvider> getServerTimeProvider() const;
    /// The requests waiting for their answer or time-out (the message listener walks it).
    TimedRequestMap &getTimedRequests() { return m_timedRequests; }
    /// The road of the library's own requests (no status check, no stamp).
    IRequestSender &requestSender() { return m_requestSender; }
    /// The communicator, or null after shutdown.
    ServerCommunicator *getCommunicator() const
    {
        return m_shutDown.load(std::memory_order_acquire) ? nullptr : m_communicator.get();
    }
    ZTGTableManagerMode getTableManagerMode() const { return static_cast<ZTGTableManagerMode>(m_tableManagerMode.load()); }
    /// The session's commission rules: their status and listeners (lives with the session).
    InternalCommissionController &commissionController() { return *m_commissionController; }
    /// The profile refresh controller, the rollover providers and the gate of the trading
    /// tables (another status source joins it with addTradingTablesSource).
    LoginCalculators &calculators() { return *m_calculators; }

private:
    /// IRequestSender without a clash with IZTGSession::sendRequest.
    class RequestSender final : public IRequestSender
    {
    public:
        explicit RequestSender(CZTGSession &session) : m_session(session) {}
        void sendRequest(IZTGRequest *request) override;

    private:
        CZTGSession &m_session;
    };

    ~CZTGSession() override;

    ServerCommunicatorCallbacks makeCallbacks();
    template <class Start>
    bool startLogin(Start start);

    // The communicator's callbacks.
    int onSessionOpened(transport::IUserSession *trading);
    void onSessionReset();
    /// Starts the price-feed and chart logins the system properties ask for; true when
    /// none of them is to be waited for.
    bool startSeparateLogins(SessionTradeDesk &tradeDesk);
    /// Copies text with its zero into buffer: its length, or -2 when it does not fit; no
    /// buffer: the size to reserve when sizeWhenNoBuffer, else -2.
    static int copyOut(const std::string &text, char *buffer, int size, bool sizeWhenNoBuffer);
    void onPriceSessionOpened(transport::IUserSession *price);
    /// A price connection of another protocol than the trading one gets readers of its own.
    void chainPriceReaders(transport::IUserSession &price, transport::IUserSession &trading,
                           IProtocolProvider &provider);
    /// Tells a price connection of local subscription the offers' subscription states.
    void replaySubscriptions(IProtocolProvider &provider);
    void onChartSessionOpened(transport::IUserSession *chart);
    void onTradeSessionReconnected(transport::IUserSession *trading);
    /// The completion of the asynchronous trade desk of initializer.
    void onTradeDeskBuilt(const TradeDeskInitializer *initializer, bool success, Ref<SessionTradeDesk> tradeDesk,
                          const std::string &error);
    /// The pre-listener's unchanged-field text and the server's time zone of tradeDesk;
    /// its table manager joins the session and the protocol.
    void setUpTradeDesk(SessionTradeDesk &tradeDesk, IProtocolProvider &provider);
    /// The login rules of trading's login results, with tradeDesk's permission checker and
    /// trading-settings provider set up and kept in them.
    void buildLoginRules(transport::IUserSession *trading, SessionTradeDesk &tradeDesk, IProtocolProvider &provider);
    /// The login is complete: with the table manager in use the accounts properties load,
    /// the calculators start, and the trading tables load once they have settled.
    void startTableLoads(SessionTradeDesk &tradeDesk);
    /// The commission rules load; with the table manager the markups too, and the trading
    /// tables once both have settled. At login and each time the trading link comes back.
    void startCalculators();
    /// Asks for the commission rules and follows the offers' subscription statuses.
    void requestCommissions();
    /// The gate's load: the orders, trades and closed trades of the current login.
    void loadTradingTables();
    /// 1, or -1 when the server asks for a password change.
    static int loginResult(SessionTradeDesk &tradeDesk);
    /// Drops the trade desk, the login rules and the initializer (after the lock).
    void releaseTradeDesk();

    /// The gate of sendRequest: why request may not be sent now (logged), or null.
    const char *sendingRefusal(IZTGRequest *request);
    void stampAndKeep(IZTGRequest *request);
    /// Drops the login's protocol provider and server clock (their references go after
    /// the lock), its request factory detached first.
    void releaseLoginObjects();
    bool isStatus(std::initializer_list<ZTGSessionStatus> statuses);
    static bool isLoginJobThread(ServerCommunicator &communicator);
    int id() const;

    TimedRequestMap m_timedRequests; // first declared: destroyed last
    std::atomic<int64_t> m_requestTimeout{-1};
    std::atomic<int> m_tableManagerMode{No};

    mutable platform::Mutex m_loginMutex;
    Ref<IProtocolProvider> m_protocolProvider;                // guarded by m_loginMutex
    std::shared_ptr<ServerTimeProvider> m_serverTimeProvider; // guarded by m_loginMutex
    Ref<IZTGTableManagerListener> m_tableManagerListener;     // guarded by m_loginMutex
    Ref<SessionTradeDesk> m_tradeDesk;                        // guarded by m_loginMutex
    Ref<LoginRules> m_loginRules;                             // guarded by m_loginMutex
    std::unique_ptr<TradeDeskInitializer> m_initializer;      // guarded by m_loginMutex
    Ref<IZTGPipCostCalculator> m_pipCostCalculator;           // guarded by m_loginMutex
    Ref<IZTGInstrumentInfoProvider> m_instrumentInfoProvider; // guarded by m_loginMutex

    const Ref<RequestFactoryFromSession> m_requestFactory;
    const Ref<TimeConverter> m_timeConverter = makeRef<TimeConverter>();
    RequestSender m_requestSender{*this};
    // Shared with the provider, which may outlive the session detached.
    const std::shared_ptr<InternalCommissionController> m_commissionController =
        std::make_shared<InternalCommissionController>(*this);
    const Ref<ZTGCommissionsProvider> m_commissionsProvider = makeRef<ZTGCommissionsProvider>(m_commissionController);
    CommissionStatusSource m_commissionSource{*m_commissionController}; // outlives the gate that reads it
    const std::unique_ptr<LoginCalculators> m_calculators; // outlives the communicator's threads
    std::unique_ptr<ServerCommunicator> m_communicator; // destroyed with the session
    std::atomic<bool> m_shutDown{false};
};

} // namespace ztg
