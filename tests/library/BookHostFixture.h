#pragma once
// ztg-sim as its own process with the sample data, its prices set by lines written to its
// standard input ("--quotes -"), and a host of include/ alone logged in to it as "demo"
// with the table manager. The host sends orders built from value maps and reads the
// tables and their row events as short lines:
//   orders:  "add 1001 OM", "delete 1001 OM"
//   trades:  "add 5001 B 10000 @1.08527", "delete 5001 ..."
//   closed:  "add 5001 B 10000 @1.08527 closed @1.08602"
#include "ChildProcess.h"
#include "HostObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ztg::testing {

using examples::HostObject;
using examples::StatusWaiter;

/// Polls pred every few milliseconds until it holds or thirty seconds pass (a bound for a
/// loaded machine, not a measure).
inline bool eventually(const std::function<bool()> &pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// A rate as the short lines show it ("1.08527").
inline std::string rateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", rate);
    return text;
}

inline std::string orderLine(IZTGRow *row)
{
    auto *order = dynamic_cast<IZTGOrderRow *>(row);
    return order ? std::string(order->getOrderID()) + " " + order->getType() : "?";
}

inline std::string tradeLine(IZTGRow *row)
{
    auto *trade = dynamic_cast<IZTGTradeRow *>(row);
    return trade ? std::string(trade->getTradeID()) + " " + trade->getBuySell() + " " +
                       std::to_string(trade->getAmount()) + " @" + rateText(trade->getOpenRate())
                 : "?";
}

inline std::string closedTradeLine(IZTGRow *row)
{
    auto *closed = dynamic_cast<IZTGClosedTradeRow *>(row);
    return closed ? std::string(closed->getTradeID()) + " " + closed->getBuySell() + " " +
                        std::to_string(closed->getAmount()) + " @" + rateText(closed->getOpenRate()) + " closed @" +
                        rateText(closed->getCloseRate())
                  : "?";
}

/// The added and deleted rows of one table, as lines.
class RowEvents final : public HostObject<IZTGTableListener>
{
public:
    explicit RowEvents(std::string (*line)(IZTGRow *)) : m_line(line) {}

    void onAdded(const char *, IZTGRow *row) override { note(std::string("add ").append(m_line(row))); }
    void onChanged(const char *, IZTGRow *) override {}
    void onDeleted(const char *, IZTGRow *row) override { note(std::string("delete ").append(m_line(row))); }
    void onStatusChanged(ZTGTableStatus) override {}

    std::vector<std::string> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    void note(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::string (*const m_line)(IZTGRow *);
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// Counts the batches of pushed table updates begun and ended (on the receive thread).
class UpdateBatches final : public HostObject<IZTGUpdatesProcessStatusListener>
{
public:
    void onTablesUpdatesProcessStatus(ZTGUpdatesProcessStatus status) override
    {
        ++(status == Started ? m_started : m_finished);
    }
    void onInstrumentsUpdatesProcessStatus(ZTGUpdatesProcessStatus) override {}

    /// Whether every batch begun so far has ended.
    bool settled() const
    {
        const int started = m_started.load();
        return m_finished.load() == started;
    }

private:
    std::atomic<int> m_started{0};
    std::atomic<int> m_finished{0};
};

/// How each request ended: "completed" or "failed TEXT", once per call heard.
class RequestOutcomes final : public HostObject<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *) override { settle(requestId, "completed"); }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        settle(requestId, std::string("failed ") + (error ? error : ""));
    }
    void onTablesUpdates(IZTGResponse *) override {}

    /// Every outcome heard for the request, in order.
    std::vector<std::string> of(const std::string &requestId)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_outcomes.find(requestId);
        return found == m_outcomes.end() ? std::vector<std::string>{} : found->second;
    }
    std::map<std::string, std::vector<std::string>> all()
    {
        std::lock_guard lock(m_mutex);
        return m_outcomes;
    }

private:
    void settle(const char *requestId, std::string outcome)
    {
        std::lock_guard lock(m_mutex);
        m_outcomes[requestId ? requestId : ""].push_back(std::move(outcome));
    }
    std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_outcomes;
};

/// One login of the host with its tables loaded (and row events recorded from then on).
class HostLogin
{
public:
    explicit HostLogin(const std::string &url)
        : m_session(CZTGTransport::createSession()), m_status(new StatusWaiter), m_outcomes(new RequestOutcomes)
    {
        m_session->subscribeSessionStatus(m_status);
        m_session->subscribeResponse(m_outcomes);
        m_session->useTableManager(Yes, nullptr);
        // A login into a book of a thousand orders takes seconds under ThreadSanitizer on a
        // busy machine: the same bound as every other wait of these tests.
        m_connected = m_session->login("demo", "demo-ac311eb9f703", url.c_str(), "Demo") &&
                      m_status->waitFor(Connected, std::chrono::seconds(30));
        if (!m_connected)
            return;
        m_manager = m_session->getTableManager();
        m_factory = m_session->getRequestFactory();
        for (ZTGTableType type : {Offers, Accounts, Orders, Trades, ClosedTrades})
            m_tables[type] = m_manager->getTable(type);
        m_loaded = eventually([&] {
            return std::all_of(m_tables.begin(), m_tables.end(),
                               [](const auto &table) { return table.second->getStatus() == Refreshed; });
        });
        m_manager->subscribeUpdatesProcessStatus(m_batches);
        subscribe(Orders, orderEvents);
        subscribe(Trades, tradeEvents);
        subscribe(ClosedTrades, closedTradeEvents);
    }

    ~HostLogin()
    {
        for (auto &[table, listener] : m_subscribed) {
            table->unsubscribeUpdate(Insert, listener);
            table->unsubscribeUpdate(Delete, listener);
        }
        if (m_manager)
            m_manager->unsubscribeUpdatesProcessStatus(m_batches);
        for (auto &table : m_tables)
            table.second->release();
        if (m_factory)
            m_factory->release();
        if (m_manager)
            m_manager->release();
        if (m_connected) {
            m_session->logout();
            m_status->waitFor(Disconnected);
        }
        m_session->unsubscribeResponse(m_outcomes);
        m_session->unsubscribeSessionStatus(m_status);
        for (RowEvents *events : {orderEvents, tradeEvents, closedTradeEvents})
            events->release();
        m_batches->release();
        m_outcomes->release();
        m_status->release();
        m_session->release();
    }
    HostLogin(const HostLogin &) = delete;
    HostLogin &operator=(const HostLogin &) = delete;

    bool ready() const { return m_connected && m_loaded; }
    /// Waits until no batch of pushed updates is half applied: whatever push a row already
    /// showed has then been applied whole.
    bool settle()
    {
        return eventually([&] { return m_batches->settled(); });
    }
    /// "connected" or not, and each table's load status, for a failure's message.
    std::string state() const
    {
        std::string text = m_connected ? "connected" : "not connected";
        for (const auto &[type, table] : m_tables)
            text.append(", table ").append(std::to_string(type)).append(" status ").append(std::to_string(table->getStatus()));
        return text;
    }
    RequestOutcomes &outcomes() { return *m_outcomes; }

    template <class Table>
    Table *table(ZTGTableType type)
    {
        return static_cast<Table *>(m_tables.at(type));
    }

    /// A value map of an order command on the demo account (its command and order type),
    /// for the caller to fill; the caller releases it.
    IZTGValueMap *orderMap(const char *command, const char *orderType = nullptr)
    {
        IZTGValueMap *map = m_factory->createValueMap();
        map->setString(ztg::param::Command, command);
        if (orderType)
            map->setString(ztg::param::OrderType, orderType);
        map->setString(ztg::param::AccountID, "1001");
        return map;
    }

    /// Builds and sends the map's request (releasing the map); its id, or "not built: TEXT".
    std::string send(IZTGValueMap *map)
    {
        IZTGRequest *request = m_factory->createOrderRequest(map);
        map->release();
        if (!request)
            return std::string("not built: ") + m_factory->getLastError();
        std::string id = request->getRequestID();
        m_session->sendRequest(request);
        request->release();
        return id;
    }

    /// The outcomes of the request once one came.
    std::vector<std::string> outcomeOf(const std::string &requestId)
    {
        eventually([&] { return !m_outcomes->of(requestId).empty(); });
        return m_outcomes->of(requestId);
    }

    /// Lines of every row of the table (by the line function), under the tables' lock.
    std::vector<std::string> rows(ZTGTableType type, const std::function<std::string(IZTGRow *)> &line)
    {
        std::vector<std::string> lines;
        m_manager->lockAllTables();
        IZTGTable *table = m_tables.at(type);
        IZTGTableIterator iterator;
        for (IZTGRow *row = nullptr; table->getNextGenericRow(iterator, row);) {
            lines.push_back(line(row));
            row->release();
        }
        m_manager->unlockAllTables();
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    /// Runs look on the row of that id (under the tables' lock); false when it is absent.
    template <class Row, class Look>
    bool withRow(ZTGTableType type, const std::string &id, Look look)
    {
        auto *table = static_cast<IZTGTypedTable<Row> *>(m_tables.at(type));
        m_manager->lockAllTables();
        Row *row = nullptr;
        const bool found = table->findRow(id.c_str(), row);
        if (found) {
            look(*row);
            row->release();
        }
        m_manager->unlockAllTables();
        return found;
    }

    RowEvents *const orderEvents = new RowEvents(orderLine);
    RowEvents *const tradeEvents = new RowEvents(tradeLine);
    RowEvents *const closedTradeEvents = new RowEvents(closedTradeLine);

private:
    void subscribe(ZTGTableType type, RowEvents *events)
    {
        IZTGTable *table = m_tables.at(type);
        table->subscribeUpdate(Insert, events);
        table->subscribeUpdate(Delete, events);
        m_subscribed.emplace_back(table, events);
    }

    IZTGSession *const m_session;
    StatusWaiter *const m_status;
    RequestOutcomes *const m_outcomes;
    UpdateBatches *const m_batches = new UpdateBatches;
    IZTGTableManager *m_manager = nullptr;
    IZTGRequestFactory *m_factory = nullptr;
    std::map<ZTGTableType, IZTGTable *> m_tables;
    std::vector<std::pair<IZTGTable *, RowEvents *>> m_subscribed;
    bool m_connected = false;
    bool m_loaded = false;
};

/// ztg-sim with the sample data, prices from its standard input, and one host login.
class BookAgainstSimProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string folder = ::testing::TempDir() + "ztg-book-" + std::to_string(getpid()) + "-";
        m_outFile = folder + "sim.out";
        m_errFile = folder + "sim.err";
        m_sim = startProcess({ZTG_SIM_PROGRAM, "--data", ZTG_SAMPLE_DATA, "--quotes", "-"}, m_outFile, m_errFile,
                             &m_quotes);
        ASSERT_GT(m_sim, 0);
        url = listeningUrlOf(m_outFile);
        ASSERT_FALSE(url.empty()) << fileText(m_errFile);
        host = std::make_unique<HostLogin>(url);
        ASSERT_TRUE(host->ready()) << host->state();
    }

    void TearDown() override
    {
        host.reset();
        if (m_quotes >= 0)
            close(m_quotes);
        if (m_sim > 0) {
            kill(m_sim, SIGTERM);
            EXPECT_EQ(waitForExitWithin(m_sim, 20), "exit 0") << fileText(m_errFile);
        }
        EXPECT_EQ(fileText(m_errFile), "") << "the simulator complained";
    }

    /// Writes one line of the quotes script to the simulator.
    void quote(const std::string &line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_quotes, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    /// Sets EUR/USD's prices as the host sees them (the simulator is sent them less the
    /// instrument's adjustments) and waits until the host's offers table shows them and
    /// the push that carried them, with the fills they caused, is applied whole.
    void setEurUsd(double bid, double ask)
    {
        double bidAdj = 0, askAdj = 0;
        host->withRow<IZTGOfferTableRow>(Offers, "1", [&](IZTGOfferTableRow &offer) {
            if (auto *adjusted = dynamic_cast<IZTGOfferTableRow2 *>(&offer)) {
                bidAdj = adjusted->getBidAdj();
                askAdj = adjusted->getAskAdj();
            }
        });
        quote(std::string("1 ").append(rateText(bid - bidAdj)).append(" ").append(rateText(ask - askAdj)));
        ASSERT_TRUE(eventually([&] {
            bool shown = false;
            host->withRow<IZTGOfferTableRow>(Offers, "1", [&](IZTGOfferTableRow &offer) {
                shown = std::fabs(offer.getBid() - bid) < 1e-9 && std::fabs(offer.getAsk() - ask) < 1e-9;
            });
            return shown;
        })) << "EUR/USD never showed " << bid << "/" << ask;
        ASSERT_TRUE(host->settle());
    }

    std::string url;
    std::unique_ptr<HostLogin> host;

private:
    pid_t m_sim = -1;
    int m_quotes = -1;
    std::string m_outFile;
    std::string m_errFile;
};

} // namespace ztg::testing
