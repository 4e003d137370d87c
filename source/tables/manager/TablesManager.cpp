/*
 * Builds a login's seven tables, routes calls to them by type and wires them to the session, the
 * protocol provider, the pushed updates and the per-account managers. Offers and accounts are
 * filled at login by tokenizing text into parsers or through record targets, while getTable starts
 * the load of a table that is still Initial. Pushed quotes and updates pass through the protocol's
 * response readers. Shared references are copied or swapped under a short mutex hold and used
 * after it, so no table or session is called under those mutexes. setSession has to precede
 * setMode(Yes), which otherwise only stores the mode; detachSession undoes the wiring.
 */
#include "tables/manager/TablesManager.h"

#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "records/instruments/InstrumentsParser.h"
#include "records/parsers/TableParsers.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "tables/accountsproperties/GetLeverageProfileByAcctRequestFactory.h"
#include "records/readers/tables/TGenericTableResponseReader.h"
#include "tables/manager/QuoteOffers.h"
#include "tables/manager/ReaderUpdateItems.h"
#include "tables/manager/TablesInLockOrder.h"
#include "tables/manager/ZTGTableStatusWrapper.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include "platform/CurrentThread.h"

#include <functional>
#include <vector>

namespace ztg {
namespace {

void tokenize(const char *text, ITokenizerCallback &parser)
{
    CResultSetTokenizer tokenizer(text);
    tokenizer.tokenize(&parser);
}

} // namespace

TablesManager::TablesManager(IZTGTableManagerListener *listener) : TablesManager(listener, false) {}

// Members are built in the header's declaration order, not in the order written here: the
// instruments, the accounts properties and the tables must exist before the record rows and the
// refresher that are given them. Both orders tables are converted to one Ref type because the
// conditional expression needs a common type.
TablesManager::TablesManager(IZTGTableManagerListener *listener, bool dealer)
    : m_statusProvider(makeRef<TablesStatusProvider>(listener, this)),
      m_offers(makeRef<OffersTable>(this, this)), m_accounts(makeRef<AccountsTable>(this, this)),
      m_orders(dealer ? Ref<ManagedTable<GenericOrdersTable>>(makeRef<OrdersDealerTable>(this, this))
                      : Ref<ManagedTable<GenericOrdersTable>>(makeRef<OrdersTable>(this, this))),
      m_trades(makeRef<TradesTable>(this, this)), m_closedTrades(makeRef<ClosedTradesTable>(this, this)),
      m_messages(makeRef<MessagesTable>(this, this)), m_summary(makeRef<SummaryTable>(this, this)),
      m_offerRecords(Ref<InstrumentsTable>::share(m_instruments.get()), *m_offers), m_accountRecords(*m_accounts),
      m_accountsPropertiesRefresher(std::make_unique<AccountsPropertiesRefresher>(
          m_accountsProperties, *m_instruments, *this, std::make_unique<GetLeverageProfileByAcctRequestFactory>(*this, *this),
          [this](IZTGAccountRow *account) { copyLeverageProfileToTrades(account); }))
{
}

// Called back by the accounts-properties refresher through the lambda given to it in the
// constructor. A null account, a row of another class or another kind of events processor makes a
// cast give null, and the trades stay as they are.
void TablesManager::copyLeverageProfileToTrades(IZTGAccountRow *account)
{
    auto *processor = dynamic_cast<TradesTableEventsProcessor *>(m_trades->eventsProcessor());
    if (auto *row = dynamic_cast<AccountRow *>(account); processor && row)
        processor->updateLeverageProfileID(*row);
}

TablesManager::~TablesManager()
{
    // First: a table the host still holds must not reach this manager any more.
    forEachTable([](auto &table) { table.cutManagerLink(); });
    m_eventQueues.releaseAll();
    // Putting null in takes the refresher off the controller's listeners while the refresher still
    // exists; otherwise the controller would keep a pointer to a destroyed object.
    setProfileRefreshController(nullptr);
    m_statusProvider->clearStatusSources();
    // If the login has already ended the session is null by now, so unsubscribeResponse is not
    // called a second time.
    detachSession();
    forEachTable([](auto &table) { table.detachContext(); });
}

void TablesManager::detachSession()
{
    Ref<TablesUpdatesListener> updates;
    Ref<IProtocolProvider> provider;
    {
        // The updates listener is copied and stays in its member, while the provider is moved out:
        // responseReaders and refreshRequestFactory give null from here on. The local reference
        // lets the provider go only after the mutex is free.
        platform::MutexGuard guard(m_mutex);
        updates = m_updatesListener;
        provider = std::move(m_protocolProvider);
    }
    // The exchange hands the session to one caller only, so two concurrent calls cannot both
    // unsubscribe. A getTableManagerByAccount call that starts after this finds no session and
    // creates nothing.
    TableSession *session = m_session.exchange(nullptr, std::memory_order_acq_rel);
    m_commissionsController->detach();
    m_accountsPropertiesRefresher->setSession(nullptr);
    if (updates) {
        updates->detach();
        if (session)
            session->unsubscribeResponse(updates.get());
    }
    // The map is emptied by a swap under its mutex and the managers are detached from the local
    // copy, which also drops the map's references once the mutex is free.
    std::map<std::string, Ref<TableManagerByAccount>> byAccount;
    {
        platform::MutexGuard guard(m_byAccountMutex);
        byAccount.swap(m_byAccount);
    }
    for (const auto &[accountId, manager] : byAccount)
        manager->detach();
}

// The caller's reference is taken while the mutex is still held, so detachSession cannot let the
// manager go between the lookup and the copy. A null id gives null.
TableManagerByAccount *TablesManager::findTableManagerByAccount(const char *accountId)
{
    if (!accountId)
        return nullptr;
    platform::MutexGuard guard(m_byAccountMutex);
    const auto found = m_byAccount.find(accountId);
    return found == m_byAccount.end() ? nullptr : Ref<TableManagerByAccount>(found->second).detach();
}

TableManagerByAccount *TablesManager::getTableManagerByAccount(const char *accountId)
{
    if (TableManagerByAccount *existing = findTableManagerByAccount(accountId))
        return existing;
    TableSession *session = getSession();
    IZTGAccountTableRow *found = nullptr;
    if (!session || !accountId || !m_accounts->findRow(accountId, found))
        return nullptr;
    // findRow hands out a reference, adopted here so that every return below releases it.
    const Ref<IZTGAccountTableRow> row = Ref<IZTGAccountTableRow>::adopt(found);
    const auto *account = dynamic_cast<AccountRow *>(row.get());
    if (!account)
        return nullptr;
    // Made before the mutex is taken, as m_byAccountMutex must not be held during construction. If
    // another thread wins the race this one is dropped without ever being attached.
    Ref<TableManagerByAccount> created = makeRef<TableManagerByAccount>(*this, *account);
    {
        platform::MutexGuard guard(m_byAccountMutex);
        // Another thread may have made it meanwhile: its manager is the one kept.
        const auto [kept, inserted] = m_byAccount.emplace(accountId, created);
        if (!inserted)
            return Ref<TableManagerByAccount>(kept->second).detach();
    }
    // Reached only by the thread whose emplace succeeded, so the manager kept in the map is
    // attached once.
    created->attach(session);
    return created.detach();
}

// Visits the tables in the lock order, on which lockAllTables relies: reordering these lines
// changes the order in which locks are taken. The visitor must be generic, since the tables have
// different types.
template <class Visit>
void TablesManager::forEachTable(Visit visit)
{
    visit(*m_offers);
    visit(*m_accounts);
    visit(*m_orders);
    visit(*m_trades);
    visit(*m_closedTrades);
    visit(*m_messages);
    visit(*m_summary);
}

// The type is used as a position counted from 0, so the arguments must stay in ZTGTableType order.
// For example, 3 visits m_trades alone, while 7 or -1 visits nothing and gives Result{}, which is
// null for the pointers asked for here.
template <class Result, class Visit>
Result TablesManager::visitTable(ZTGTableType type, Visit visit)
{
    return visitTableOfType<Result>(type, visit, *m_offers, *m_accounts, *m_orders, *m_trades, *m_closedTrades,
                                    *m_messages, *m_summary);
}

// Starts no load, unlike getTable. The caller gets a reference of its own and has to release it.
IZTGTable *TablesManager::getTableByType(ZTGTableType type)
{
    return visitTable<IZTGTable *>(type, [](auto &table) -> IZTGTable * { return Ref<IZTGTable>::share(&table).detach(); });
}

// The pointer is borrowed, with no reference added, and stays valid as long as the manager holds
// its tables.
RefreshProvider *TablesManager::refreshProviderOf(ZTGTableType type)
{
    return visitTable<RefreshProvider *>(type, [](auto &table) -> RefreshProvider * { return &table; });
}

IZTGTable *TablesManager::getTable(ZTGTableType type)
{
    IZTGTable *table = getTableByType(type);
    // A table that was found proves the type is in range, so refreshProviderOf cannot give null
    // here. The table is returned in whatever status the refresh leaves it.
    if (table && table->getStatus() == Initial)
        refreshProviderOf(type)->refresh();
    return table;
}

// Goes through getTable, so asking for the size also starts the load of an Initial table. -1 means
// a type without a table; an empty table gives its own size.
int TablesManager::getTableSize(ZTGTableType type)
{
    const Ref<IZTGTable> table = Ref<IZTGTable>::adopt(getTable(type));
    return table ? table->size() : -1;
}

void TablesManager::lockAllTables()
{
    // Each table is taken without waiting, in the documented order; one that another
    // thread holds makes this give back what it took and start again. The receive thread
    // may hold one table while a processor searches another (a trade's insert looks up its
    // orders), so a caller that waited here holding the second would wait forever.
    for (;;) {
        // Unlock calls for the tables taken in this round, in the order taken. They are closures
        // because the tables have no single type here; on success they are discarded without being
        // run.
        std::vector<std::function<void()>> undo;
        bool all = true;
        // After the first failure all is false and the remaining tables are not even tried. Say
        // Offers and Accounts are taken and Orders is held elsewhere: undo then has two entries,
        // Accounts is unlocked first, then Offers, and the round starts again.
        forEachTable([&](auto &table) {
            if (all && table.tryLockTable())
                undo.emplace_back([&table] { table.unlockTable(); });
            else
                all = false;
        });
        if (all)
            return;
        for (auto unlock = undo.rbegin(); unlock != undo.rend(); ++unlock)
            (*unlock)();
        // Gives the thread holding the missing table a chance to finish before the next attempt.
        platform::yieldThread();
    }
}

void TablesManager::unlockAllTables()
{
    unlockInReverse(*m_offers, *m_accounts, *m_orders, *m_trades, *m_closedTrades, *m_messages, *m_summary);
}

void TablesManager::applyInstrumentsUpdate(const char *text, const std::string &nonChangedValue)
{
    // One snapshot serves both loops, so a listener told Started is also told Finished even if it
    // unsubscribes in between, and one added during the update hears neither.
    const ListenerList<IZTGUpdatesProcessStatusListener>::Snapshot snapshot = m_updateBatchListeners.snapshot();
    for (const Ref<IZTGUpdatesProcessStatusListener> &listener : snapshot)
        listener->onInstrumentsUpdatesProcessStatus(Started);
    UpdateInstrumentsParserSpecial parser(Ref<InstrumentsTable>::share(m_instruments.get()), nonChangedValue);
    tokenize(text, parser);
    for (const Ref<IZTGUpdatesProcessStatusListener> &listener : snapshot)
        listener->onInstrumentsUpdatesProcessStatus(Finished);
}

// Gives an empty text, not null, until a currency has been set.
const char *TablesManager::getBaseCurrency()
{
    const std::string *currency = m_baseCurrency.get();
    return currency ? currency->c_str() : "";
}

void TablesManager::setBaseCurrency(const char *currency)
{
    m_baseCurrency.publish(std::make_unique<const std::string>(currency ? currency : ""));
}

int TablesManager::getLeastBaseUnitSize()
{
    // Zero stands for not known yet. Once another value is stored it is the answer for the rest of
    // the manager's life, even if accounts change later.
    if (const int known = m_leastBaseUnitSize.load())
        return known;
    const int fallback = m_defaultBaseUnitSize.load();
    // Not kept before the accounts are in: an answer given earlier must not stick.
    if (m_accounts->getStatus() != Refreshed)
        return fallback;
    int least = 0;
    IZTGTableIterator position;
    IZTGRow *row = nullptr;
    // Each turn yields a row with a reference, which held releases at the end of the turn.
    while (m_accounts->getNextGenericRow(position, row)) {
        const Ref<IZTGRow> held = Ref<IZTGRow>::adopt(row);
        auto *account = dynamic_cast<IZTGAccountRow *>(held.get());
        int size = account ? account->getBaseUnitSize() : 0;
        // A row without a size of its own counts with the default. With a default of 1000,
        // accounts of 10000 and 0 give 10000 first and then 1000, so the result is 1000.
        if (size == 0)
            size = fallback;
        // Here least == 0 means that no size has been taken yet, so the first one is accepted
        // whatever it is.
        if (least == 0 || least > size)
            least = size;
    }
    if (least == 0)
        least = fallback;
    // If there was neither an account size nor a default, this stores 0, which still reads as
    // unknown, and the next call computes again.
    m_leastBaseUnitSize.store(least);
    return least;
}

void TablesManager::loadInitialInstruments(const char *text)
{
    InstrumentsParser parser(Ref<InstrumentsTable>::share(m_instruments.get()));
    tokenize(text, parser);
}

// Each table is marked Refreshed only after its text has been parsed, so the status does not
// announce rows that are still missing. Types other than Offers and Accounts are ignored.
void TablesManager::loadInitialTable(ZTGTableType type, const char *text)
{
    if (type == Offers) {
        const OfferRowFactory factory(Ref<InstrumentsTable>::share(m_instruments.get()), m_markup->flags());
        OffersParser parser(m_offers.get(), &factory);
        tokenize(text, parser);
        m_offers->finishLoad(Refreshed);
    } else if (type == Accounts) {
        AccountsParser parser(m_accounts.get());
        tokenize(text, parser);
        m_accounts->finishLoad(Refreshed);
    }
}

void TablesManager::setTableStatus(ZTGTableType type, ZTGTableStatus status)
{
    if (type == Offers)
        m_offers->finishLoad(status);
    else if (type == Accounts)
        m_accounts->finishLoad(status);
}

// The target points at the reader's own records, so it may be used only while the caller keeps the
// returned reader, whose reference belongs to the caller.
IZTGOffersTableResponseReader *TablesManager::createOffersReader(OfferRecordTarget *&target)
{
    auto reader = makeRef<XmlFilledReader<OffersTableResponseReader, OfferRecordRows>>(
        Ref<InstrumentsTable>::share(m_instruments.get()));
    target = &reader->records();
    return reader.detach();
}

IZTGAccountsTableResponseReader *TablesManager::createAccountsReader(AccountRecordTarget *&target)
{
    auto reader = makeRef<XmlFilledReader<AccountsTableResponseReader, AccountRecordRows>>();
    target = &reader->records();
    return reader.detach();
}

void TablesManager::setSession(TableSession *session)
{
    // Stored first, so that anything the two calls below set off already finds the session through
    // getSession.
    m_session.store(session, std::memory_order_release);
    const Ref<IZTGCommissionsProvider> commissions =
        Ref<IZTGCommissionsProvider>::adopt(session ? session->getCommissionsProvider() : nullptr);
    m_commissionsController->attach(*this, commissions.get());
    m_accountsPropertiesRefresher->setSession(session);
}

void TablesManager::setProfileRefreshController(ProfileRefreshController *controller)
{
    ProfileRefreshController *previous = m_profileRefresh.exchange(controller);
    // Setting the same controller again must not remove and re-add the refresher, nor register it
    // twice.
    if (previous == controller)
        return;
    if (previous)
        previous->removeListener(m_accountsPropertiesRefresher.get());
    if (controller)
        controller->addListener(m_accountsPropertiesRefresher.get());
}

void TablesManager::setMode(ZTGTableManagerMode mode)
{
    m_mode.store(mode);
    TableSession *session = getSession();
    if (mode != Yes || !session)
        return;
    Ref<TablesUpdatesListener> updates;
    {
        platform::MutexGuard guard(m_mutex);
        // An existing listener means the wiring below has been done, so a second Yes neither
        // subscribes again nor adds the status sources twice. Checking and creating under one hold
        // of the mutex lets only one of two concurrent calls go on.
        if (m_updatesListener)
            return;
        m_updatesListener = makeRef<TablesUpdatesListener>(*this);
        updates = m_updatesListener;
    }
    session->subscribeResponse(updates.get());
    m_statusProvider->addStatusSource(m_accountsProperties.get());
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_orders.get())).get());
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_trades.get())).get());
    m_statusProvider->addStatusSource(ZTGTableStatusWrapper::wrap(Ref<IZTGTable>::share(m_closedTrades.get())).get());
}

// Has an effect only after setMode(Yes) has created the listener; before that the reading is
// dropped, not remembered.
void TablesManager::setUpdatesReading(TablesUpdatesListener::UpdatesReading reading)
{
    Ref<TablesUpdatesListener> updates;
    {
        platform::MutexGuard guard(m_mutex);
        updates = m_updatesListener;
    }
    if (updates)
        updates->setUpdatesReading(std::move(reading));
}

void TablesManager::setBaseCurrencyPrecision(int precision)
{
    m_baseCurrencyPrecision.store(precision);
    if (auto *processor = dynamic_cast<TradesTableEventsProcessor *>(m_trades->eventsProcessor()))
        processor->setBaseCurrencyPrecision(precision);
}

void TablesManager::recalculateCommissions()
{
    TablesEstimatedCommissionsController::recalculate(*m_trades, *m_summary);
    // The copied references keep the managers alive if the login ends during the recalculation,
    // and the mutex is not held while they work.
    std::vector<Ref<TableManagerByAccount>> byAccount;
    {
        platform::MutexGuard guard(m_byAccountMutex);
        for (const auto &[accountId, manager] : m_byAccount)
            byAccount.push_back(manager);
    }
    for (const Ref<TableManagerByAccount> &manager : byAccount)
        manager->recalculateCommissions();
}

// Without an updates listener, as when the mode was never Yes, the message is read by the
// protocol's response readers directly.
std::unique_ptr<TableUpdateItems> TablesManager::readPushedUpdates(IZTGResponse *response)
{
    Ref<TablesUpdatesListener> updates;
    {
        platform::MutexGuard guard(m_mutex);
        updates = m_updatesListener;
    }
    return updates ? updates->readItems(response) : readUpdates(response);
}

Ref<ResponseReaderFactory> TablesManager::responseReaders()
{
    Ref<IProtocolProvider> provider;
    {
        platform::MutexGuard guard(m_mutex);
        provider = m_protocolProvider;
    }
    // The local reference keeps the provider alive through this call even if another thread
    // replaces it meanwhile.
    return provider ? Ref<ResponseReaderFactory>::adopt(provider->getResponseReaderFactory()) : nullptr;
}

std::unique_ptr<TableUpdateItems> TablesManager::readUpdates(IZTGResponse *response)
{
    const Ref<ResponseReaderFactory> readers = responseReaders();
    return readers ? readUpdateItems(*readers, response) : nullptr;
}

void TablesManager::applyQuotes(ResponseReaderFactory &readers, IZTGResponse *response)
{
    if (!response)
        return;
    // The message is offered to both readers and the quotes are gathered first, so the factory is
    // built only when there is something to add and the table has left Initial.
    std::vector<std::unique_ptr<OfferData>> quotes;
    if (const auto quote = Ref<IZTGMarketDataResponseReader>::adopt(readers.createMarketDataReader(response)))
        quotes.push_back(marketDataOffer(*quote));
    if (const auto level2 = Ref<IZTGLevel2MarketDataUpdatesReader>::adopt(readers.createLevel2MarketDataReader(response)))
        for (std::unique_ptr<OfferData> &quote : level2Offers(*level2))
            quotes.push_back(std::move(quote));
    if (quotes.empty() || m_offers->getStatus() == Initial)
        return;
    const OfferRowFactory factory(Ref<InstrumentsTable>::share(m_instruments.get()), m_markup->flags());
    for (std::unique_ptr<OfferData> &quote : quotes)
        if (const Ref<OfferRow> row = factory.create(std::move(quote), false))
            m_offers->addRow(row.get());
}

void TablesManager::setProtocolProvider(IProtocolProvider *provider)
{
    // Must be declared before the guard: locals are destroyed in reverse order, so the other way
    // round the old provider would be released with m_mutex still held.
    Ref<IProtocolProvider> previous = Ref<IProtocolProvider>::share(provider);
    platform::MutexGuard guard(m_mutex);
    std::swap(m_protocolProvider, previous); // the old one goes after the guard
}

// Null before a provider is set and again after detachSession; otherwise the caller owns the
// reference to the factory.
Ref<IZTGRequestFactory> TablesManager::refreshRequestFactory()
{
    Ref<IProtocolProvider> provider;
    {
        platform::MutexGuard guard(m_mutex);
        provider = m_protocolProvider;
    }
    if (!provider)
        return nullptr;
    return Ref<IZTGRequestFactory>::adopt(static_cast<IZTGRequestFactory *>(provider->getRequestFactory()));
}

void TablesManager::refreshTradingTables()
{
    m_orders->refresh();
    m_trades->refresh();
    m_closedTrades->refresh();
}

void TablesManager::onLoginCompleted() { m_accountsPropertiesRefresher->refreshAccountsProperties(); }

// Refreshes whatever the table's status, where getTable does so only for an Initial one. A type
// without a table is ignored.
void TablesManager::refreshTableOfType(ZTGTableType type)
{
    if (RefreshProvider *table = refreshProviderOf(type))
        table->refresh();
}

void TablesManager::onTradesStatus(ZTGTableStatus status)
{
    // The summary takes over the status of the trades. It is stored before the listeners are told,
    // so one that asks the table for its status sees the new value.
    m_summary->setStatus(status);
    m_summary->notifyStatus(status);
}

} // namespace ztg
