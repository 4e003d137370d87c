// The table manager under threads: host threads read the tables, lock them all and ask
// for them while the receive thread applies loads and pushes; two threads asking for one
// never-loaded table at once send one request.
#include "tables/TablesManagerFixture.h"

#include <atomic>
#include <barrier>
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

} // namespace
} // namespace ztg::testing
