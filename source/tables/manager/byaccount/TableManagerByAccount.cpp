/*
 * Serves the tables of one account to a host by choosing, per request, between tables built here
 * and those of the session-wide manager. Lookups by type, sizes and locking work on the same seven
 * tables, taken in one fixed order. The manager is also the load context of its own tables, so
 * their refreshes find the session, request factory and markup through it. attach publishes the
 * session and starts the loads; detach withdraws it, after which getSession gives null and
 * readUpdates yields nothing.
 */
#include "tables/manager/byaccount/TableManagerByAccount.h"

#include "tables/manager/TablesInLockOrder.h"
#include "tables/manager/TablesManager.h"
#include "tables/manager/ZTGTableStatusWrapper.h"

namespace ztg {
namespace {

// Without a session or trade desk the answer is false. The constructor asks this while choosing
// its tables, so the parent needs its session by then for a dealer to get tables of its own.
bool isDealerLogin(TablesManager &parent)
{
    TableSession *session = parent.getSession();
    const Ref<TradeDesk> tradeDesk = session ? Ref<TradeDesk>::adopt(session->getTradeDesk()) : nullptr;
    return tradeDesk && tradeDesk->getUserKind() == UserDealer;
}

/// A dealer's own table of the account, else null.
template <class Table>
Ref<Table> dealerTable(bool dealer, const std::string &accountId, TableLoadContext *context)
{
    return dealer ? makeRef<Table>(accountId, context) : nullptr;
}

} // namespace

TableManagerByAccount::TableManagerByAccount(TablesManager &parent, const AccountRow &account)
    : m_accountId(account.data().AccountID.c_str()), m_parent(Ref<TablesManager>::share(&parent)),
      m_statusProvider(makeRef<TablesStatusProvider>(parent.hostListener(), this)),
      m_updatesListener(makeRef<ByAccountTablesUpdatesListener>(*this)),
      m_accountPropertiesByAccount(
          dealerTable<AccountPropertiesByAccountTable>(isDealerLogin(parent), m_accountId, this)),
      m_instrumentsByAccount(dealerTable<InstrumentsByAccountTable>(isDealerLogin(parent), m_accountId, this)),
      m_offers(Ref<OffersTable>::share(&parent.offers())),
      m_accounts(makeRef<SingleAccountTable>(this, this, account)),
      m_orders(makeRef<OrdersByAccountTable>(this, this, m_accountId)),
      m_trades(makeRef<TradesByAccountTable>(this, this, m_accountId)),
      m_closedTrades(makeRef<ClosedTradesByAccountTable>(this, this, m_accountId)),
      m_messages(Ref<MessagesTable>::share(&parent.messages())), m_summary(makeRef<SummaryTable>(this, this))
{
    // Done in the body, when all members exist: a load from the initializer list could reach
    // tables that are not constructed yet.
    m_accounts->loadCopy();
}

TableManagerByAccount::~TableManagerByAccount()
{
    // Leaves the session before anything is taken apart. The tables are reference counted and a
    // host may still hold one, so each table built here must then let go of this manager as its
    // context; the shared offers and messages tables are left alone.
    detach();
    m_statusProvider->clearStatusSources();
    m_accounts->detachContext();
    m_orders->detachContext();
    m_trades->detachContext();
    m_closedTrades->detachContext();
    m_summary->detachContext();
    if (m_accountPropertiesByAccount)
        m_accountPropertiesByAccount->detachContext();
    if (m_instrumentsByAccount)
        m_instrumentsByAccount->detachContext();
}

void TableManagerByAccount::attach(TableSession *session)
{
    if (!session)
        return;
    // Stored before the refreshes, because the tables get their session through loadSession. The
    // release store pairs with the acquire load in getSession.
    m_session.store(session, std::memory_order_release);
    // Subscribed before the first refresh, so that pushes arriving while the tables load have a
    // listener.
    session->subscribeResponse(m_updatesListener.get());
    if (m_accountPropertiesByAccount && m_instrumentsByAccount) {
        m_statusProvider->addStatusSource(&m_accountPropertiesByAccount->loadStatus());
        m_statusProvider->addStatusSource(&m_instrumentsByAccount->loadStatus());
    }
    // All status sources are added before the first refresh below, so the provider already knows
    // every table when the first load begins.
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_orders.get())).get());
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_trades.get())).get());
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_closedTrades.get())).get());
    if (m_accountPropertiesByAccount && m_instrumentsByAccount) {
        m_accountPropertiesByAccount->refresh();
        m_instrumentsByAccount->refresh();
    }
    m_orders->refresh();
    m_trades->refresh();
    m_closedTrades->refresh();
}

void TableManagerByAccount::detach()
{
    m_updatesListener->detach();
    // The exchange hands the session to one caller only: when the destructor calls detach again
    // after an earlier detach, it finds null and does not unsubscribe a second time.
    if (TableSession *session = m_session.exchange(nullptr, std::memory_order_acq_rel))
        session->unsubscribeResponse(m_updatesListener.get());
}

template <class Result, class Visit>
Result TableManagerByAccount::visitTable(ZTGTableType type, Visit visit)
{
    return visitTableOfType<Result>(type, visit, *m_offers, *m_accounts, *m_orders, *m_trades, *m_closedTrades,
                                    *m_messages, *m_summary);
}

// Hands the caller a reference to release, or null for a type without a table. Unlike getTable it
// never starts a load.
IZTGTable *TableManagerByAccount::getTableByType(ZTGTableType type)
{
    return visitTable<IZTGTable *>(type, [](auto &table) -> IZTGTable * { return Ref<IZTGTable>::share(&table).detach(); });
}

IZTGTable *TableManagerByAccount::getTable(ZTGTableType type)
{
    IZTGTable *table = getTableByType(type);
    // The first request for a table in the Initial state starts its load, so the returned table
    // may still be empty; the caller has to watch its status.
    if (table && table->getStatus() == Initial)
        refreshTableOfType(type);
    return table;
}

int TableManagerByAccount::getTableSize(ZTGTableType type)
{
    // Goes through getTable, so merely asking for a size can start a load. The reference is
    // adopted and released here; -1 means no such table, while 0 is an empty one.
    const Ref<IZTGTable> table = Ref<IZTGTable>::adopt(getTable(type));
    return table ? table->size() : -1;
}

void TableManagerByAccount::lockAllTables()
{
    // The argument order is the lock order, and unlockAllTables must list the same tables in the
    // same order for its reversal to match.
    lockInOrder(*m_offers, *m_accounts, *m_orders, *m_trades, *m_closedTrades, *m_messages, *m_summary);
}

void TableManagerByAccount::unlockAllTables()
{
    unlockInReverse(*m_offers, *m_accounts, *m_orders, *m_trades, *m_closedTrades, *m_messages, *m_summary);
}

InstrumentsTable *TableManagerByAccount::getInstrumentsTable()
{
    if (m_instrumentsByAccount)
        return Ref<InstrumentsTable>::share(m_instrumentsByAccount.get()).detach();
    return m_parent->getInstrumentsTable();
}

AccountsPropertiesRecords *TableManagerByAccount::getAccountsPropertiesTable()
{
    return Ref<AccountsPropertiesRecords>::share(&accountsProperties()).detach();
}

AccountsPropertiesTable &TableManagerByAccount::accountsProperties()
{
    // The account's own table wins when there is one. The result is a plain reference, so
    // getAccountsPropertiesTable adds a count before handing it out.
    return m_accountPropertiesByAccount ? *m_accountPropertiesByAccount : m_parent->accountsProperties();
}

const char *TableManagerByAccount::getBaseCurrency() { return m_parent->getBaseCurrency(); }
int TableManagerByAccount::getLeastBaseUnitSize() { return m_parent->getLeastBaseUnitSize(); }
int TableManagerByAccount::getBaseCurrencyPrecision() { return m_parent->getBaseCurrencyPrecision(); }

void TableManagerByAccount::recalculateCommissions()
{
    // Works on this account's trades and summary only, not on those of the session-wide manager.
    TablesEstimatedCommissionsController::recalculate(*m_trades, *m_summary);
}

Ref<IZTGRequestFactory> TableManagerByAccount::refreshRequestFactory() { return m_parent->refreshRequestFactory(); }
Ref<InstrumentsTable> TableManagerByAccount::offerInstruments() { return m_parent->offerInstruments(); }
MarkupFlags TableManagerByAccount::offerMarkup() { return m_parent->offerMarkup(); }
Ref<IZTGAccountsTable> TableManagerByAccount::loadedAccounts() { return Ref<IZTGAccountsTable>::share(m_accounts.get()); }

void TableManagerByAccount::refreshTableOfType(ZTGTableType type)
{
    switch (type) {
    case Orders: m_orders->refresh(); break;
    case Trades:
    // The summary has no load of its own: a request for it refreshes the trades, and
    // onTradesStatus passes a trades status on to it.
    case Summary: m_trades->refresh(); break;
    case ClosedTrades: m_closedTrades->refresh(); break;
    default: break; // the account is Refreshed from the start; the shared tables are the session's
    }
}

void TableManagerByAccount::onTradesStatus(ZTGTableStatus status)
{
    // Set before notifying, so a listener that reads the summary's status sees the new value.
    m_summary->setStatus(status);
    m_summary->notifyStatus(status);
}

std::unique_ptr<TableUpdateItems> TableManagerByAccount::readUpdates(IZTGResponse *response)
{
    return getSession() ? m_parent->readPushedUpdates(response) : nullptr;
}

// The comparison is exact, and a null AccountID belongs to no manager.
bool TableManagerByAccount::isOwnAccount(const char *accountId) const { return accountId && m_accountId == accountId; }

} // namespace ztg
