/*
 * A manager's requests end up in RecordingTableSession, which stores them and answers nothing by
 * itself. The test takes an id from sent(), or predicts it from NumberingRequestFactory's pattern,
 * and calls answer, reject or push, which run the listeners' callbacks on the calling thread
 * before returning. ManagerOverFactory puts that factory into the manager under test, and
 * TablesManagerFixture joins manager, session and listener. Session settings that a manager reads
 * while joining must be set before setSession; at the end pending loads are ended first and the
 * manager detached after that.
 */
#pragma once
// What the table-manager tests build on: a session that records the requests it is
// given and answers them on demand (as the receive thread would), a request factory that
// makes refresh and per-account requests with predictable ids (a nested batch of
// batches of 50 from 50 children, as the order factory does), and a manager of either
// kind over both.
#include "IZTGCommissionsProvider.h"
#include "IZTGTradingSettingsProvider.h"
#include "IZTGTableManagerListener.h"
#include "ResultSetRows.h"
#include "common/ListenerList.h"
#include "common/ValueMap.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/responses/Response.h"
#include "tables/TableTestSupport.h"
#include "tables/manager/TablesManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::testing {

// Lets a test choose the user kind the manager sees through its session; the kind is fixed at
// construction, and there is no table manager behind the desk.
class KindTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    explicit KindTradeDesk(unsigned kind) : m_kind(kind) {}
    unsigned getUserKind() override { return m_kind; }
    ICommonTableManager *getTablesManager() override { return nullptr; }

private:
    const unsigned m_kind;
};

// m_mutex guards the two request logs, so requests may come from several threads while a test
// reads them. The public settings further down have no lock and are meant to be set before other
// threads use the session.
class RecordingTableSession final : public TableSession
{
public:
    void sendInternalRequest(IZTGRequest *request) override
    {
        const std::lock_guard guard(m_mutex);
        // The log holds its own reference, so the request and its id stay readable after the
        // sender has let go of it.
        m_sent.push_back(Ref<IZTGRequest>::share(request));
    }
    void forgetLoadRequest(IZTGRequest *request) override
    {
        const std::lock_guard guard(m_mutex);
        // The id alone is copied here; the request itself is not kept alive by this list.
        m_forgotten.emplace_back(request->getRequestID());
    }
    void subscribeResponse(IZTGResponseListener *listener) override { m_listeners.add(listener); }
    void unsubscribeResponse(IZTGResponseListener *listener) override { m_listeners.remove(listener); }
    ZTGSessionStatus getSessionStatus() override { return status; }
    DATE getServerTime() override { return 0; }
    const char *getUserName() override { return "trader"; }
    int getClosedHistorySize() override { return closedHistorySize; }
    TradeDesk *getTradeDesk() override { return tradeDesk.share(); }
    IZTGTradingSettingsProvider *getLoginTradingSettings() override { return loginTradingSettings.share(); }
    IZTGCommissionsProvider *getCommissionsProvider() override { return commissions.share(); }

    std::vector<Ref<IZTGRequest>> sent() const
    {
        // The copy is made under the lock and holds a reference to each request, so a test can
        // walk it while other threads go on sending.
        const std::lock_guard guard(m_mutex);
        return m_sent;
    }
    /// The load requests whose time-out was ended.
    std::vector<std::string> forgotten() const
    {
        const std::lock_guard guard(m_mutex);
        return m_forgotten;
    }
    std::size_t listenerCount() const
    {
        ListenerList<IZTGResponseListener>::Snapshot snapshot;
        m_listeners.getSnapshot(snapshot);
        return snapshot.size();
    }
    /// Every listener hears the answer, as the session's receive thread tells them.
    void answer(const std::string &requestId, ZTGResponseType type, const std::string &text)
    {
        // The id is not checked against the requests sent, so a test can also answer an unknown id
        // or the same one twice. All listeners get the same response object, which this reference
        // keeps alive through the loop.
        const Ref<Response> response = makeRef<Response>(requestId.c_str(), type, text.c_str());
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            listener->onRequestCompleted(requestId.c_str(), response.get());
    }
    void reject(const std::string &requestId, const char *text = "Rejected.")
    {
        // As with an answer, each listener is told and has to recognise its own request by the id.
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            listener->onRequestFailed(requestId.c_str(), text);
    }
    /// What the session does when the trading connection closes.
    void endListening()
    {
        // Just the listeners that also implement IEndListenCallback are told; for the others the
        // cast gives null and they are passed over.
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            if (auto *waiting = dynamic_cast<IEndListenCallback *>(listener.get()))
                waiting->endListen();
    }
    void push(IZTGResponse *response)
    {
        // A push belongs to no request, so no id goes along. The caller keeps its own reference to
        // the response and can push the same object again, as the concurrency tests do.
        for (const Ref<IZTGResponseListener> &listener : snapshot())
            listener->onTablesUpdates(response);
    }

    ZTGSessionStatus status = Connected;
    int closedHistorySize = -1;
    Ref<TradeDesk> tradeDesk = makeRef<KindTradeDesk>(UserTrader);
    Ref<IZTGTradingSettingsProvider> loginTradingSettings;
    Ref<IZTGCommissionsProvider> commissions; // none unless a test sets one before setSession

private:
    // The callbacks run over this copy, outside m_mutex, so a listener may send a request or
    // unsubscribe from inside one. The references in the copy keep each listener alive until the
    // loop ends; one that unsubscribes meanwhile can still hear the notification under way.
    ListenerList<IZTGResponseListener>::Snapshot snapshot() const
    {
        ListenerList<IZTGResponseListener>::Snapshot listeners;
        m_listeners.getSnapshot(listeners);
        return listeners;
    }

    mutable std::mutex m_mutex;
    std::vector<Ref<IZTGRequest>> m_sent;
    std::vector<std::string> m_forgotten;
    ListenerList<IZTGResponseListener> m_listeners;
};

/// A provider whose status the test reports; its rules are none, so every commission is 0.
class ReportingProvider final : public TThreadSafeAddRefImpl<IZTGCommissionsProvider>
{
public:
    IZTGCommissionDescriptionsCollection *getCommissionDescriptions(const char *, const char *) override
    {
        return nullptr;
    }
    // This stays Ready whatever was last passed to report(): a reported status reaches the
    // listeners as an argument and is not stored.
    ZTGCommissionStatus getStatus() override { return CommissionStatusReady; }
    void subscribe(IZTGCommissionProviderListener *listener) override { m_listeners.add(listener); }
    void unsubscribe(IZTGCommissionProviderListener *listener) override { m_listeners.remove(listener); }
    double calcOpenCommission(IZTGOfferRow *, IZTGAccountRow *, int, const char *, double) override { return 0; }
    double calcCloseCommission(IZTGOfferRow *, IZTGAccountRow *, int, const char *, double) override { return 0; }
    double calcTotalCommission(IZTGOfferRow *, IZTGAccountRow *, int, const char *, double, double) override
    {
        return 0;
    }

    void report(ZTGCommissionStatus status)
    {
        // Working from a snapshot lets a listener unsubscribe on another thread while the loop
        // runs, and keeps it alive until its callback has returned. When report() returns, each
        // listener in the snapshot has been told.
        ListenerList<IZTGCommissionProviderListener>::Snapshot listeners;
        m_listeners.getSnapshot(listeners);
        for (const Ref<IZTGCommissionProviderListener> &listener : listeners)
            listener->onStatusChanged(status);
    }
    // Tests read this to see whether a manager joined or left the provider.
    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    ListenerList<IZTGCommissionProviderListener> m_listeners;
};

/// Refresh requests "T<type>-<n>"; per-account children "A<n>", their batches "B<n>";
/// per-account commands "C<kind>-<account>" in one nested batch; one account's refresh
/// requests "R<type>-<account>" and commands "D<kind>-<account>".
class NumberingRequestFactory final : public TThreadSafeAddRefImpl<IZTGInternalDealerRequestFactory>
{
public:
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccounts(int commandCode, IAccountIdsIterator *accounts) override
    {
        // begin() has to come before the first next(). No iterator, or one with nothing in it,
        // gives null rather than an empty batch.
        if (!accounts || !accounts->begin())
            return nullptr;
        Ref<CommandRequest> batch = makeRef<NestedBatchRequest>();
        while (accounts->next()) {
            // Command 5 for accounts A and B gives the children "C5-A" and "C5-B", in the
            // iterator's order.
            const std::string id =
                std::string("C").append(std::to_string(commandCode)).append("-").append(accounts->getAccountID());
            // detach() gives up the Ref's reference without releasing it, and the batch takes it
            // over.
            batch->addChild(makeRef<CommandRequest>(id.c_str(), commandCode).detach());
        }
        return batch.detach();
    }
    /// "D<kind>-<account>".
    IZTGRequest *createCommandRequestByAccount(int commandCode, const char *accountId) override
    {
        // A missing account is allowed and leaves the part after the dash empty, as in "D5-".
        const std::string id =
            std::string("D").append(std::to_string(commandCode)).append("-").append(accountId ? accountId : "");
        return makeRef<CommandRequest>(id.c_str(), commandCode).detach();
    }
    IZTGRequest *createCommandRequestByLogin(int, const char *) override { return nullptr; }

    IZTGTimeframeCollection *getTimeFrameCollection() override { return nullptr; }
    IZTGRequest *createMarketDataSnapshotRequest(const char *, IZTGTimeframe *, int) override { return nullptr; }
    void fillMarketDataSnapshotRequestTime(IZTGRequest *, DATE, DATE, bool, int) override {}
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *) override { return nullptr; }
    IZTGRequest *createRefreshTableRequest(ZTGTableType table) override
    {
        // The number comes from the counter that the "A" and "B" ids also use, so it counts across
        // all tables: type 3 and then type 5 on a new factory give "T3-1" and "T5-2".
        const std::string id = std::string("T").append(std::to_string(table)).append("-").append(std::to_string(++m_next));
        return makeRef<CommandRequest>(id.c_str(), 1).detach();
    }
    /// "R<type>-<account>".
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType table, const char *accountId) override
    {
        // No counter is used here, so asking again for the same table and account gives the same
        // id.
        const std::string id = std::string("R").append(std::to_string(table)).append("-").append(accountId);
        return makeRef<CommandRequest>(id.c_str(), 46).detach();
    }
    IZTGRequest *createOrderRequest(IZTGValueMap *parameters) override
    {
        // The children of the map decide how many requests are made; their contents are not read.
        // A null map, or one without children, gives null.
        ValueMap *map = ValueMap::fromInterface(parameters);
        const int children = map ? map->getChildrenCount() : 0;
        if (children == 0)
            return nullptr;
        constexpr int kBatchSize = 50;
        // From 50 children on, the top is a nested batch that uses up no number. 49 children give
        // the single batch B1 with A2 to A50. 120 children give B1 with A2 to A51, B52 with A53 to
        // A102 and B103 with A104 to A123. The explicit Ref<CommandRequest> gives both branches of
        // the choice one type.
        Ref<CommandRequest> top = children >= kBatchSize ? Ref<CommandRequest>(makeRef<NestedBatchRequest>())
                                                         : makeRef<CommandRequest>(nextId("B").c_str(), 0);
        // In the nested case this starts empty, so the first pass of the loop opens a batch.
        // Otherwise it is the top itself, which ends with at most 49 children and so never counts
        // as full.
        Ref<CommandRequest> batch = children >= kBatchSize ? nullptr : top;
        for (int i = 0; i < children; ++i) {
            if (!batch || batch->getChildrenCount() == kBatchSize) {
                batch = makeRef<CommandRequest>(nextId("B").c_str(), 0);
                // The extra Ref makes a second reference for the top to own; batch keeps its own,
                // because the following passes still add children to it.
                top->addChild(Ref<CommandRequest>(batch).detach());
            }
            batch->addChild(makeRef<CommandRequest>(nextId("A").c_str(), 46).detach());
        }
        // The caller receives the reference and has to adopt or release it.
        return top.detach();
    }
    IZTGValueMap *createValueMap() override { return makeRef<ValueMap>().detach(); }
    const char *getLastError() override { return ""; }

private:
    // Incrementing and reading are one atomic step, so two threads never get the same number from
    // one factory, though which of them gets the lower one is open.
    std::string nextId(const char *prefix) { return std::string(prefix).append(std::to_string(++m_next)); }
    std::atomic<int> m_next{0}; // requests are made on host threads at once
};

/// The manager with the numbering factory in place of the protocol's.
template <class Manager>
class ManagerOverFactory final : public Manager
{
public:
    using Manager::Manager;
    Ref<IZTGRequestFactory> refreshRequestFactory() override { return factory; }

    // As a member of the derived class this exists only after Manager's constructor has finished,
    // so the numbering ids apply to requests made from then on. It is public, so a test can put
    // another factory in its place.
    Ref<IZTGRequestFactory> factory = makeRef<NumberingRequestFactory>();
};

// Keeps the statuses in the order they arrive, from whichever thread, and repeats are kept too.
// The manager passed along is ignored, so a test that shares one listener between managers cannot
// tell them apart here.
class RecordingManagerListener final : public TThreadSafeAddRefImpl<IZTGTableManagerListener>
{
public:
    void onStatusChanged(ZTGTableManagerStatus status, IZTGTableManager *) override
    {
        const std::lock_guard guard(m_mutex);
        m_heard.push_back(status);
    }
    std::vector<ZTGTableManagerStatus> heard() const
    {
        const std::lock_guard guard(m_mutex);
        return m_heard;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<ZTGTableManagerStatus> m_heard;
};

inline Ref<AccountRow> makeAccount(const char *accountId, const char *kind = "32", int baseUnitSize = 0)
{
    auto record = std::make_unique<AccountData>();
    record->AccountID = accountId;
    record->AccountKind = kind;
    record->BaseUnitSize = baseUnitSize;
    return makeRef<AccountRow>(std::move(record), false);
}

// Sets just the id and the close time, for tests where the time of closing matters; the rates and
// amounts stay at their defaults.
inline Ref<ClosedTradeRow> makeClosedTradeAt(const char *tradeId, DATE closeTime)
{
    auto record = std::make_unique<ClosedTradeData>();
    record->TradeID = tradeId;
    record->CloseTime = closeTime;
    return makeRef<ClosedTradeRow>(std::move(record), false);
}

inline Ref<OrderRow> makeOrder(const char *orderId, double rate = 1.1)
{
    auto record = std::make_unique<OrderData>();
    record->OrderID = orderId;
    record->Rate = rate;
    return makeRef<OrderRow>(std::move(record), false);
}

/// A result set of table code with one row per id (the id in column 0).
inline std::string resultSet(const std::string &tableCode, const std::vector<std::string> &ids)
{
    // Starts with a header line and adds one line per id in the given order, duplicates included.
    // For CLSDTRADE with C0 and C9 that is "0;CLSDTRADE;" and two rows; with no ids the header
    // stands alone, which is an empty result.
    std::string text = std::string("0;").append(tableCode).append(";\n");
    for (const std::string &id : ids)
        text.append(sim::buildResultRow(tableCode, {{0, id}})).append("\n");
    return text;
}

/// The ids of a table's rows, in row order.
inline std::vector<std::string> rowIds(IZTGTable &table)
{
    // Column 0 must hold text, because the cell is read as a C string, and the text is copied at
    // once. The size and the cells are read in separate calls without a table lock, so no other
    // thread should change the table meanwhile.
    std::vector<std::string> ids;
    for (int i = 0; i < table.size(); ++i)
        ids.emplace_back(static_cast<const char *>(table.getCell(i, 0)));
    return ids;
}

/// One item of a pushed message.
struct Item
{
    // Both numbers are passed on unchanged as the item's update table and update type.
    int table;
    int kind;
    Ref<IZTGRow> row;
};

// One message can mix tables and kinds of update, in list order. The index is not checked and must
// be below size(). getRow adds a reference for the caller on each call, so the list keeps its own
// and an item can be read again.
class ListedItems final : public TableUpdateItems
{
public:
    explicit ListedItems(std::vector<Item> items) : m_items(std::move(items)) {}
    int size() override { return static_cast<int>(m_items.size()); }
    int getUpdateTable(int i) override { return m_items[i].table; }
    int getUpdateType(int i) override { return m_items[i].kind; }
    IZTGRow *getRow(int i) override { return m_items[i].row.share(); }

private:
    std::vector<Item> m_items;
};

template <class Manager = TablesManager>
class TablesManagerFixture : public ::testing::Test
{
protected:
    using Tested = ManagerOverFactory<Manager>;

    void SetUp() override
    {
        // A derived fixture that needs other session settings, such as a commissions provider,
        // makes them before it calls this SetUp.
        manager->setSession(&session);
        manager->setMode(Yes);
    }
    void TearDown() override
    {
        // This has to come before the detach, while the manager can still be among the session's
        // listeners.
        session.endListening(); // as the connection's end does: no load stays pending
        manager->detachSession();
    }

    /// The accounts table holds these accounts and is Refreshed.
    void loadAccounts(const std::vector<Ref<AccountRow>> &accounts)
    {
        for (const Ref<AccountRow> &account : accounts)
            manager->accounts().addRow(account.get());
        // The status changes only after the rows are in, so whoever reacts to Refreshed finds the
        // accounts there. No request is sent for this load.
        manager->accounts().finishLoad(Refreshed);
    }
    // Asking for a table that was never loaded can itself send a load request, which then shows up
    // in session.sent().
    Ref<IZTGTable> table(ZTGTableType type) { return Ref<IZTGTable>::adopt(manager->getTable(type)); }

    // Members are destroyed in reverse order, so the fixture lets go of the manager first, then
    // the listener, and the session last; the manager was given a plain pointer to this session.
    RecordingTableSession session;
    Ref<RecordingManagerListener> listener = makeRef<RecordingManagerListener>();
    Ref<Tested> manager = makeRef<Tested>(listener.get());
};

} // namespace ztg::testing
