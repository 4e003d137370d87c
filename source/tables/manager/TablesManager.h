#pragma once
// TablesManager: a login's tables (offers, accounts, orders, trades, closed trades,
// messages, summary), its instruments and accounts-properties tables and its one load
// status. Offers and accounts are filled from the login's results; every other table is
// loaded on its first getTable (Messages is born Refreshed: it is only pushed). With mode
// Yes an updates listener applies the server's pushes and the status follows the
// accounts properties, orders, trades and closed trades. DealerTablesManager differs only
// in its orders table (one request for all orders).
//
// Lock order of the tables, the one every path that takes several table locks keeps:
// Offers, Accounts, Orders, Trades, ClosedTrades, Messages, Summary (lockAllTables takes
// them so and unlockAllTables lets them go in reverse). The manager has no lock over
// them: m_mutex guards only the protocol provider and the updates listener, and is never
// held while a table or listener is called; the base currency is a published value, read
// without a lock.
//
// Ownership: reference counted, born with one reference (the trade desk's). getters hand
// out tables with a reference for the caller. The session outlives the manager; the
// host's listener is the session's (not owned).
// Threads: any thread. The login-time setters and loads run on the login thread before
// the host sees the manager; loads' answers and pushes on the receive thread.
#include "IZTGTableManagerListener.h"
#include "common/ListenerList.h"
#include "common/PublishedValue.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/factories/IProtocolProvider.h"
#include "calculators/profiles/ProfileRefreshController.h"
#include "tables/accountsproperties/AccountsPropertiesRefresher.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/manager/AccountsPropertiesOwner.h"
#include "tables/manager/ManagedTables.h"
#include "tables/manager/ManagerEventQueues.h"
#include "tables/manager/MarkupCalculator.h"
#include "tables/manager/TablesEstimatedCommissionsController.h"
#include "tables/manager/TablesStatusProvider.h"
#include "tables/manager/TablesUpdatesListener.h"
#include "tables/manager/XmlRecordRows.h"
#include "tables/manager/UpdateBatchListeners.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace ztg {

class TableManagerByAccount;

class TablesManager : public TThreadSafeAddRefImpl<ICommonTableManager>,
                      public TableLoadContext,
                      public AccountsPropertiesOwner
{
public:
    explicit TablesManager(IZTGTableManagerListener *listener);

    // ---- IZTGTableManager ---------------------------------------------------------------
    IZTGTable *getTable(ZTGTableType type) override;
    ZTGTableManagerStatus getStatus() override { return m_statusProvider->getStatus(); }
    void lockAllTables() override;
    void unlockAllTables() override;
    void subscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *listener) override
    {
        m_updateBatchListeners.add(listener);
    }
    void unsubscribeUpdatesProcessStatus(IZTGUpdatesProcessStatusListener *listener) override
    {
        m_updateBatchListeners.remove(listener);
    }
    IZTGAllEventQueue *createAllEventQueue(bool copyRows) override { return m_eventQueues.create(copyRows); }
    void releaseAllEventQueue(IZTGAllEventQueue *queue) override { m_eventQueues.release(queue); }

    // ---- ICommonTableManager ------------------------------------------------------------
    bool addRefUnlessGoing() override { return tryAddRef(); }
    InstrumentsTable *getInstrumentsTable() override { return m_instruments.share(); }
    AccountPropertiesTarget *getAccountsPropertiesTarget() override { return m_accountsProperties.get(); }
    AccountsPropertiesRecords *getAccountsPropertiesTable() override
    {
        return Ref<AccountsPropertiesRecords>::share(m_accountsProperties.get()).detach();
    }
    int getTableSize(ZTGTableType type) override;
    IZTGOffersTable *getOffersTable() override { return m_offers.share(); }
    ZTGTableManagerMode getMode() override { return m_mode.load(); }
    IZTGTable *getTableByType(ZTGTableType type) override;
    TableSession *getSession() override { return m_session.load(std::memory_order_acquire); }
    const char *getBaseCurrency() override;
    int getLeastBaseUnitSize() override;
    int getBaseCurrencyPrecision() override { return m_baseCurrencyPrecision.load(); }
    void setBaseCurrency(const char *currency) override;
    void setDefaultBaseUnitSize(int size) override { m_defaultBaseUnitSize.store(size); }
    /// Also to the trades processor, which rounds GrossPL to it.
    void setBaseCurrencyPrecision(int precision) override;
    /// Its own trades and summary, then those of each per-account manager it keeps.
    void recalculateCommissions() override;
    void readMarkupSettings(SystemPropertiesStore &properties) override { m_markup->readSettings(properties); }
    void loadInitialInstruments(const char *text) override;
    void loadInitialTable(ZTGTableType type, const char *text) override;
    OfferRecordTarget *getOffersRecordTarget() override { return &m_offerRecords; }
    AccountRecordTarget *getAccountsRecordTarget() override { return &m_accountRecords; }
    /// Offers and Accounts only: the status, told to the table's status listeners.
    void setTableStatus(ZTGTableType type, ZTGTableStatus status) override;
    IZTGOffersTableResponseReader *createOffersReader(OfferRecordTarget *&target) override;
    IZTGAccountsTableResponseReader *createAccountsReader(AccountRecordTarget *&target) override;

    // ---- The session's calls ------------------------------------------------------------
    /// The session that owns the manager; called once, before setMode. The accounts
    /// properties refresh through it from then on, and the commissions are recalculated
    /// whenever its commissions provider becomes Ready.
    void setSession(TableSession *session);
    /// Yes (once): the updates listener joins the session and the four status sources
    /// are registered. No afterwards only stores the mode.
    void setMode(ZTGTableManagerMode mode);
    void setProtocolProvider(IProtocolProvider *provider);
    /// The login ends: the updates listener leaves the session, no load starts any more
    /// (a pending accounts-properties batch is let go), the commissions provider is no
    /// longer followed and the protocol provider is let go.
    void detachSession();
    /// Loads the orders, trades and closed trades (each one not already loading).
    void refreshTradingTables();
    /// The login is complete: the accounts properties load.
    void onLoginCompleted();
    /// A pushed instruments update (from its first "INSTRMT" on) into the instruments
    /// table, between Started and Finished of the update-batch listeners.
    void applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue);
    /// How the updates listener reads a pushed message's items.
    void setUpdatesReading(TablesUpdatesListener::UpdatesReading reading);
    /// The items of a pushed message as the protocol's response readers read them (table
    /// rows), or null without a protocol or when the message holds no table update.
    std::unique_ptr<TableUpdateItems> readUpdates(IZTGResponse *response);
    /// The offers of a pushed market-data or level-2 quote, as the protocol's response
    /// readers read them, into the offers table (as inserts, replacing the rows of their
    /// OfferIDs), unless the table is Initial; a quote whose instrument the login does not
    /// know is dropped.
    void applyQuotes(ResponseReaderFactory &readers, IZTGResponse *response);
    /// The protocol's response-reader factory, or null without a protocol.
    Ref<ResponseReaderFactory> responseReaders();

    /// The items of a pushed message as the updates listener reads them.
    std::unique_ptr<TableUpdateItems> readPushedUpdates(IZTGResponse *response);

    // ---- Per-account managers -------------------------------------------------------------
    /// The manager of that account (created, attached and loading on the first call) with
    /// a reference for the caller; null for an account the accounts table does not hold,
    /// or once the login has ended. Kept until the login ends.
    TableManagerByAccount *getTableManagerByAccount(const char *accountId);
    /// The existing manager of that account with a reference for the caller, or null.
    TableManagerByAccount *findTableManagerByAccount(const char *accountId);
    /// The host's table-manager listener (not owned), or null.
    IZTGTableManagerListener *hostListener() const { return m_statusProvider->listener(); }

    // ---- Inside the tables subsystem ----------------------------------------------------
    MarkupCalculator &markupCalculator() { return *m_markup; }
    AccountsPropertiesTable &accountsProperties() override { return *m_accountsProperties; }
    AccountsPropertiesRefresher &accountsPropertiesRefresher() { return *m_accountsPropertiesRefresher; }
    /// The session's profile refresh controller (null: none), which the accounts
    /// properties listen to; the controller must outlive the registration.
    void setProfileRefreshController(ProfileRefreshController *controller);
    /// What the accounts' updates report profile changes to, or null.
    ProfileRefreshController *profileRefreshController() { return m_profileRefresh.load(); }
    /// The listeners of the bounds of each batch of table updates.
    UpdateBatchListeners &updateBatchListeners() { return m_updateBatchListeners; }
    OffersTable &offers() { return *m_offers; }
    AccountsTable &accounts() { return *m_accounts; }
    ManagedTable<GenericOrdersTable> &orders() { return *m_orders; }
    TradesTable &trades() { return *m_trades; }
    ClosedTradesTable &closedTrades() { return *m_closedTrades; }
    MessagesTable &messages() { return *m_messages; }
    SummaryTable &summary() { return *m_summary; }

    // ---- TableLoadContext ---------------------------------------------------------------
    TableSession *loadSession() override { return getSession(); }
    Ref<IZTGRequestFactory> refreshRequestFactory() override;
    Ref<InstrumentsTable> offerInstruments() override { return Ref<InstrumentsTable>::share(m_instruments.get()); }
    MarkupFlags offerMarkup() override { return m_markup->flags(); }
    Ref<ResponseReaderFactory> protocolReaders() override { return responseReaders(); }
    Ref<IZTGAccountsTable> loadedAccounts() override { return Ref<IZTGAccountsTable>::share(m_accounts.get()); }
    void refreshTableOfType(ZTGTableType type) override;
    void onTradesStatus(ZTGTableStatus status) override;

protected:
    /// dealer: the orders table loads all orders with one request.
    TablesManager(IZTGTableManagerListener *listener, bool dealer);
    ~TablesManager() override;

private:
    RefreshProvider *refreshProviderOf(ZTGTableType type);
    void copyLeverageProfileToTrades(IZTGAccountRow *account);
    /// visit (the table of that type); Result{} for a type outside 0 to 6.
    template <class Result, class Visit>
    Result visitTable(ZTGTableType type, Visit visit);
    template <class Visit>
    void forEachTable(Visit visit);

    const Ref<InstrumentsTableImpl> m_instruments = makeRef<InstrumentsTableImpl>();
    const Ref<AccountsPropertiesTable> m_accountsProperties = makeRef<AccountsPropertiesTable>();
    const Ref<MarkupCalculator> m_markup = makeRef<MarkupCalculator>();
    const Ref<TablesStatusProvider> m_statusProvider;
    const Ref<TablesEstimatedCommissionsController> m_commissionsController =
        makeRef<TablesEstimatedCommissionsController>();
    UpdateBatchListeners m_updateBatchListeners;

    // In the lock order.
    const Ref<OffersTable> m_offers;
    const Ref<AccountsTable> m_accounts;
    const Ref<ManagedTable<GenericOrdersTable>> m_orders;
    const Ref<TradesTable> m_trades;
    const Ref<ClosedTradesTable> m_closedTrades;
    const Ref<MessagesTable> m_messages;
    const Ref<SummaryTable> m_summary;

    // What the XML protocols fill the offers and accounts tables through at login.
    OfferRecordRows m_offerRecords;
    AccountRecordRows m_accountRecords;
    ManagerEventQueues m_eventQueues{*this};

    std::atomic<TableSession *> m_session{nullptr};
    std::atomic<ZTGTableManagerMode> m_mode{No};
    std::atomic<int> m_defaultBaseUnitSize{0};
    std::atomic<int> m_leastBaseUnitSize{0}; // 0: not known yet
    std::atomic<int> m_baseCurrencyPrecision{2};
    std::atomic<ProfileRefreshController *> m_profileRefresh{nullptr};

    // Set at login only, read on every price change; a text given out stays valid as long
    // as the manager.
    PublishedValue<const std::string, std::unique_ptr<const std::string>> m_baseCurrency;

    platform::Mutex m_mutex;
    Ref<IProtocolProvider> m_protocolProvider;       // guarded by m_mutex
    Ref<TablesUpdatesListener> m_updatesListener;    // guarded by m_mutex

    // Never held while a per-account manager is made, attached or let go.
    platform::Mutex m_byAccountMutex;
    std::map<std::string, Ref<TableManagerByAccount>> m_byAccount; // guarded by m_byAccountMutex

    // Last: it goes first, leaving the instruments table and the update-batch listeners.
    const std::unique_ptr<AccountsPropertiesRefresher> m_accountsPropertiesRefresher;
};

class DealerTablesManager : public TablesManager
{
public:
    explicit DealerTablesManager(IZTGTableManagerListener *listener) : TablesManager(listener, true) {}
};

} // namespace ztg
