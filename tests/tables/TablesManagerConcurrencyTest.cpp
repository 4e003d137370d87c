// The table manager under threads: host threads read the tables, lock them all and ask
// for them while the receive thread applies loads and pushes; two threads asking for one
// never-loaded table at once send one request; a table the host keeps while its manager
// goes.
#include "tables/TablesManagerFixture.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>

namespace ztg::testing {
namespace {

class ListedOrders final : public TableUpdateItems
{
public:
    ListedOrders(int kind, std::vector<Ref<OrderRow>> rows) : m_kind(kind), m_rows(std::move(rows)) {}
    int size() override { return static_cast<int>(m_rows.size()); }
    int getUpdateTable(int) override { return Orders; }
    int getUpdateType(int) override { return m_kind; }
    IZTGRow *getRow(int i) override { return m_rows[i].share(); }

private:
    const int m_kind;
    std::vector<Ref<OrderRow>> m_rows;
};

class TablesManagerConcurrencyTest : public TablesManagerFixture<>
{
};

TEST_F(TablesManagerConcurrencyTest, HostThreadsReadWhileLoadsAndPushesArrive)
{
    manager->orders().finishLoad(Refreshed);
    std::atomic<int> pushKind{Insert};
    manager->setUpdatesReading([&](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
        return std::make_unique<ListedOrders>(pushKind.load(), std::vector<Ref<OrderRow>>{makeOrder("O1"), makeOrder("O2")});
    });
    // Started here: a host's first getTable must not claim the load the loop below answers.
    table(ClosedTrades);
    std::atomic<bool> done{false};
    std::vector<std::thread> hosts;
    for (int h = 0; h < 3; ++h) {
        hosts.emplace_back([&, h] {
            while (!done.load()) {
                const Ref<IZTGTable> orders = table(Orders);
                const Ref<IZTGTable> closed = table(ClosedTrades);
                for (int i = 0; i < closed->size(); ++i)
                    Ref<IZTGRow>::adopt(closed->getGenericRow(i));
                if (h == 0) {
                    manager->lockAllTables();
                    const int seen = orders->size();
                    EXPECT_LE(seen, 2);
                    manager->unlockAllTables();
                }
                (void)manager->getStatus();
            }
        });
    }
    const Ref<Response> message = makeRef<Response>("", TablesUpdates, "");
    for (int round = 0; round < 200; ++round) {
        manager->closedTrades().refresh();
        // A host thread's getTable may have claimed the load and not have sent it yet.
        std::vector<Ref<IZTGRequest>> sent = session.sent();
        while (sent.empty()) {
            std::this_thread::yield();
            sent = session.sent();
        }
        session.answer(sent.back()->getRequestID(), GetClosedTrades,
                       resultSet("CLSDTRADE", {std::string("C").append(std::to_string(round % 3)), "C9"}));
        pushKind = round % 2 == 0 ? Insert : Delete;
        session.push(message.get());
    }
    done = true;
    for (std::thread &host : hosts)
        host.join();
    EXPECT_EQ(manager->closedTrades().getStatus(), Refreshed);
    EXPECT_EQ(manager->closedTrades().size(), 2);
    EXPECT_EQ(manager->orders().size(), 0) << "the last push deleted both";
}

// Inside an order's insert, which holds the orders table, searches the accounts table by
// a column nobody searched before, so the search builds its index under the accounts
// table's lock: a table lockAllTables takes before the orders.
class AccountsSearchOnInsert final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    explicit AccountsSearchOnInsert(Ref<IZTGTable> accounts) : m_accounts(std::move(accounts)) {}

    void onAdded(const char *, IZTGRow *) override
    {
        inInsert = true;
        while (!hostLocking)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // lets the host reach the orders table
        IZTGTableIterator iterator;
        IZTGRow *row = nullptr;
        if (m_accounts->getNextGenericRowByColumnValue("AccountName", "nobody", iterator, row))
            row->release();
        searched = true;
    }
    void onChanged(const char *, IZTGRow *) override {}
    void onDeleted(const char *, IZTGRow *) override {}
    void onStatusChanged(ZTGTableStatus) override {}

    std::atomic<bool> inInsert{false};
    std::atomic<bool> hostLocking{false};
    std::atomic<bool> searched{false};

private:
    const Ref<IZTGTable> m_accounts;
};

TEST_F(TablesManagerConcurrencyTest, LockingAllTablesWhileAnInsertSearchesAnEarlierTableEndsForBoth)
{
    manager->orders().finishLoad(Refreshed);
    manager->setUpdatesReading([&](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
        return std::make_unique<ListedOrders>(Insert, std::vector<Ref<OrderRow>>{makeOrder("O1")});
    });
    const auto searcher = makeRef<AccountsSearchOnInsert>(table(Accounts));
    table(Orders)->subscribeUpdate(Insert, searcher.get());
    const Ref<Response> message = makeRef<Response>("", TablesUpdates, "");
    std::thread receive([&] { session.push(message.get()); });
    while (!searcher->inInsert)
        std::this_thread::yield();
    searcher->hostLocking = true;
    manager->lockAllTables(); // waited forever for the orders while holding the accounts
    EXPECT_TRUE(searcher->searched) << "all tables are held only once the insert is over";
    manager->unlockAllTables();
    receive.join();
    table(Orders)->unsubscribeUpdate(Insert, searcher.get());
    EXPECT_EQ(manager->orders().size(), 1);
}

TEST(TablesManagerConcurrency, TwoThreadsAskingAtOnceSendOneRequest)
{
    for (int round = 0; round < 50; ++round) {
        RecordingTableSession session;
        const auto manager = makeRef<ManagerOverFactory<TablesManager>>(nullptr);
        manager->setSession(&session);
        std::barrier start(2);
        auto ask = [&] {
            start.arrive_and_wait();
            Ref<IZTGTable>::adopt(manager->getTable(ClosedTrades));
        };
        std::thread first(ask);
        std::thread second(ask);
        first.join();
        second.join();
        session.endListening();
        manager->detachSession();
        ASSERT_EQ(session.sent().size(), 1u) << "round " << round;
    }
}

TEST(TablesManagerConcurrency, AHostUsingAKeptTableWhileTheManagerGoesReachesItWholeOrNotAtAll)
{
    for (int round = 0; round < 50; ++round) {
        auto manager = makeRef<TablesManager>(nullptr);
        const auto offers = Ref<IZTGTable>::adopt(manager->getTableByType(Offers));
        std::barrier start(2);
        std::thread host([&] {
            start.arrive_and_wait();
            for (int i = 0; i < 20; ++i)
                offers->releaseAllEventQueue(offers->createAllEventQueue(false));
        });
        start.arrive_and_wait();
        manager = nullptr;
        host.join();
        IZTGAllEventQueue *after = offers->createAllEventQueue(false);
        ASSERT_TRUE(after);
        offers->releaseAllEventQueue(after);
    }
}

} // namespace
} // namespace ztg::testing
