#pragma once
// TableManagerByAccount: the tables of one account (IZTGSession::getTableManagerByAccount).
// Its accounts table holds that account alone; its orders, trades and closed trades hold
// the account's rows only, loaded with per-account refresh requests as soon as it is
// attached; its summary is its own. It shares the session-wide manager's offers and
// messages, and, but for a dealer's, its instruments and accounts properties: a dealer's
// manager keeps and loads its account's own (commands 141 and 143), and is loaded only
// once they are in. Its load status goes to the host's table-manager listener with this
// manager as the manager.
//
// Lock order: as the session-wide manager's (Offers, Accounts, Orders, Trades,
// ClosedTrades, Messages, Summary), over its own seven tables.
// Ownership: reference counted, born with one reference (the session-wide manager's
// map's). It holds one reference on the session-wide manager, which lets its map go
// when its login ends (detachSession), so the two never keep each other.
// Threads: created on the host's thread; pushes and loads' answers on the receive thread.
#include "common/ListenerList.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "tables/manager/AccountsPropertiesOwner.h"
#include "tables/manager/TablesStatusProvider.h"
#include "tables/manager/UpdateBatchListeners.h"
#include "tables/manager/byaccount/ByAccountTables.h"
#include "tables/manager/byaccount/ByAccountTablesUpdatesListener.h"
#include "tables/manager/byaccount/DealerAccountTables.h"

#include <atomic>
#include <string>

namespace ztg {

class TablesManager;

class TableManagerByAccount final : public TThreadSafeAddRefImpl<ICommonTableManager>,
                                    public TableLoadContext,
                                    public AccountsPropertiesOwner
{
public:
    TableManagerByAccount(TablesManager &parent, const AccountRow &account);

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

    // ---- ICommonTableManager ------------------------------------------------------------
    InstrumentsTable *getInstrumentsTable() override;
    AccountsPropertiesRecords *getAccountsPropertiesTable() override;
    int getTableSize(ZTGTableType type) override;
    IZTGOffersTable *getOffersTable() override { return m_offers.share(); }
    ZTGTableManagerMode getMode() override { return Yes; }
    IZTGTable *getTableByType(ZTGTableType type) override;
    TableSession *getSession() override { return m_session.load(std::memory_order_acquire); }
    const char *getAccountID() override { return m_accountId.c_str(); }
    const char *getBaseCurrency() override;
    int getLeastBaseUnitSize() override;
    int getBaseCurrencyPrecision() override;
    void recalculateCommissions() override;

    // ---- AccountsPropertiesOwner: the session-wide manager's -----------------------------
    AccountsPropertiesTable &accountsProperties() override;

    // ---- TableLoadContext ---------------------------------------------------------------
    TableSession *loadSession() override { return getSession(); }
    Ref<IZTGRequestFactory> refreshRequestFactory() override;
    Ref<InstrumentsTable> offerInstruments() override;
    MarkupFlags offerMarkup() override;
    Ref<IZTGAccountsTable> loadedAccounts() override;
    void refreshTableOfType(ZTGTableType type) override;
    void onTradesStatus(ZTGTableStatus status) override;

    // ---- The session-wide manager's calls -----------------------------------------------
    /// Joins the session (its updates listener and status sources) and starts the loads
    /// of its own accounts properties and instruments (a dealer's), then of its orders,
    /// trades and closed trades.
    void attach(TableSession *session);
    /// Leaves the session: no push is applied and no load starts any more.
    void detach();

    // ---- Its updates listener's calls ---------------------------------------------------
    /// The items of a pushed message, read as the session-wide manager reads them.
    std::unique_ptr<TableUpdateItems> readUpdates(IZTGResponse *response);
    /// Whether an item of that AccountID belongs to this manager.
    bool isOwnAccount(const char *accountId) const;
    UpdateBatchListeners &updateBatchListeners() { return m_updateBatchListeners; }
    SingleAccountTable &accounts() { return *m_accounts; }
    OrdersByAccountTable &orders() { return *m_orders; }
    TradesByAccountTable &trades() { return *m_trades; }
    ClosedTradesByAccountTable &closedTrades() { return *m_closedTrades; }
    /// A dealer's own tables; null for another user's manager.
    InstrumentsByAccountTable *instrumentsByAccount() { return m_instrumentsByAccount.get(); }
    AccountPropertiesByAccountTable *accountPropertiesByAccount() { return m_accountPropertiesByAccount.get(); }

private:
    ~TableManagerByAccount() override;
    template <class Result, class Visit>
    Result visitTable(ZTGTableType type, Visit visit);

    const std::string m_accountId;
    const Ref<TablesManager> m_parent;
    const Ref<TablesStatusProvider> m_statusProvider;
    UpdateBatchListeners m_updateBatchListeners;
    const Ref<ByAccountTablesUpdatesListener> m_updatesListener;

    // A dealer's own, else null; made before the tables whose processors read them.
    const Ref<AccountPropertiesByAccountTable> m_accountPropertiesByAccount;
    const Ref<InstrumentsByAccountTable> m_instrumentsByAccount;

    // In the lock order.
    const Ref<OffersTable> m_offers;
    const Ref<SingleAccountTable> m_accounts;
    const Ref<OrdersByAccountTable> m_orders;
    const Ref<TradesByAccountTable> m_trades;
    const Ref<ClosedTradesByAccountTable> m_closedTrades;
    const Ref<MessagesTable> m_messages;
    const Ref<SummaryTable> m_summary;

    std::atomic<TableSession *> m_session{nullptr};
};

} // namespace ztg
