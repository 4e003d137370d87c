// The ztg demo: a host of the public interface alone. It starts the simulated trading
// server (ztg-sim, its prices walking) as its own process on a free port, or uses the URL
// it is given, logs in with the table manager, shows the login's tables reaching their
// load status and a few prices as they move, buys 10,000 EUR/USD at the market, shows
// the trade and its P/L following the prices, closes it, shows the closed trade and the
// balance, logs out and finalises the library.
//   ztg-demo [URL | PATH-OF-ZTG-SIM]
// Logging is configured from "korvane.log4cplus.properties" in the working directory.
#include "HostObjects.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <iterator>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *kUser = "demo";
constexpr const char *kPassword = "demo-ac311eb9f703"; // the simulator's sample account
constexpr const char *kConnection = "Demo";

using examples::HostObject;
using examples::StatusWaiter;

// Prints what the servers answer and push.
class ResponsePrinter final : public HostObject<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        std::printf("  answer             request %s, response type %d\n", requestId,
                    static_cast<int>(response->getType()));
    }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        std::printf("  failed             request %s: %s\n", requestId, error);
    }
    void onTablesUpdates(IZTGResponse *) override { ++m_updates; }

private:
    std::atomic<int> m_updates{0};
};

// ztg-sim as a child process on a free port; its URL is the first line it prints.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const std::string &program)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--port"), const_cast<char *>("0"),
                        const_cast<char *>("--ticker"), const_cast<char *>("20"), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (FILE *lines = fdopen(out[0], "r")) {
            char line[256] = {};
            if (m_pid > 0 && std::fgets(line, sizeof line, lines) &&
                std::strncmp(line, "ztg-sim listening on ", 21) == 0)
                m_url.assign(line + 21, std::strcspn(line + 21, "\n"));
            std::fclose(lines);
        }
    }
    ~SimulatorProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    const std::string &url() const { return m_url; }

private:
    pid_t m_pid = -1;
    std::string m_url;
};

// Polls pred for up to five seconds.
bool waitUntil(const std::function<bool()> &pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// What the demo shows of a row, read under the tables' lock: the library writes rows on
// its own thread.
struct Shown
{
    bool found = false;
    std::string text;
    double number = 0; // the trade's P/L in pips, the closed trade's P/L, the balance
};

// The first row of the table whose text column equals value, as show makes it.
template <class Row>
Shown lookUp(IZTGTableManager *manager, ZTGTableType type, const char *column, const char *value,
             Shown (*show)(Row &))
{
    auto *table = static_cast<IZTGTypedTable<Row> *>(manager->getTable(type));
    IZTGTableIterator iterator;
    Row *row = nullptr;
    Shown shown;
    manager->lockAllTables();
    if (table->getNextRowByColumnValue(column, value, iterator, row)) {
        shown = show(*row);
        row->release();
    }
    manager->unlockAllTables();
    table->release();
    return shown;
}

Shown showTrade(IZTGTradeTableRow &trade)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %s %d %s @%.5f, P/L %.1f pips (%.2f)", trade.getTradeID(), trade.getBuySell(),
                  trade.getAmount(), trade.getInstrument(), trade.getOpenRate(), trade.getPL(), trade.getGrossPL());
    return {true, text, trade.getPL()};
}

Shown showClosedTrade(IZTGClosedTradeTableRow &closed)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s opened @%.5f closed @%.5f, P/L %.2f", closed.getTradeID(),
                  closed.getOpenRate(), closed.getCloseRate(), closed.getGrossPL());
    return {true, text, closed.getGrossPL()};
}

Shown showAccount(IZTGAccountTableRow &account) { return {true, account.getAccountID(), account.getBalance()}; }

Shown showOffer(IZTGOfferTableRow &offer) { return {true, offer.getOfferID(), offer.getAsk()}; }

Shown showPrice(IZTGOfferTableRow &offer)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s bid %.5f ask %.5f", offer.getInstrument(), offer.getBid(), offer.getAsk());
    return {true, text, offer.getBid()};
}

// Sends a market order (a close when tradeId is given); its request id, or "" when the
// factory refused it.
std::string sendMarketOrder(IZTGSession *session, const std::string &accountId, const std::string &offerId,
                            const char *buySell, int amount, const char *tradeId = nullptr)
{
    IZTGRequestFactory *factory = session->getRequestFactory();
    IZTGValueMap *order = factory->createValueMap();
    order->setString(ztg::param::Command, ztg::command::CreateOrder);
    order->setString(ztg::param::OrderType, tradeId ? ztg::order_type::CloseMarket : ztg::order_type::OpenMarket);
    order->setString(ztg::param::AccountID, accountId.c_str());
    order->setString(ztg::param::OfferID, offerId.c_str());
    order->setString(ztg::param::BuySell, buySell);
    order->setInt(ztg::param::Amount, amount);
    if (tradeId)
        order->setString(ztg::param::TradeID, tradeId);
    IZTGRequest *request = factory->createOrderRequest(order);
    order->release();
    std::string id;
    if (request) {
        id = request->getRequestID();
        session->sendRequest(request);
        request->release();
    } else {
        std::printf("  order refused      %s\n", factory->getLastError());
    }
    factory->release();
    return id;
}

// Follows the trade's P/L over a few price changes, closes the trade and shows the closed
// trade and the balance.
void followAndClose(IZTGSession *session, IZTGTableManager *manager, const std::string &accountId,
                    const std::string &offerId, const std::string &tradeId, double balance)
{
    Shown trade = lookUp(manager, Trades, "TradeID", tradeId.c_str(), showTrade);
    for (int changes = 0; changes < 5; ++changes) {
        Shown moved;
        if (!waitUntil([&] {
                moved = lookUp(manager, Trades, "TradeID", tradeId.c_str(), showTrade);
                return moved.number != trade.number;
            }))
            break;
        trade = moved;
        std::printf("  P/L moves          %s\n", trade.text.c_str());
    }
    std::printf("  close              trade %s at the market\n", tradeId.c_str());
    sendMarketOrder(session, accountId, offerId, "S", 10000, tradeId.c_str());
    Shown closed;
    if (!waitUntil([&] {
            closed = lookUp(manager, ClosedTrades, "TradeID", tradeId.c_str(), showClosedTrade);
            return closed.found;
        })) {
        std::printf("  not closed         the close did not fill\n");
        return;
    }
    std::printf("  closed             %s\n", closed.text.c_str());
    Shown account;
    waitUntil([&] {
        account = lookUp(manager, Accounts, "AccountID", accountId.c_str(), showAccount);
        return closed.number == 0 || account.number != balance;
    });
    std::printf("  balance            %.2f (moved by %.2f)\n", account.number, account.number - balance);
}

// Buys 10,000 EUR/USD at the market on the first account, then follows and closes the trade.
void tradeOnce(IZTGSession *session)
{
    IZTGTableManager *manager = session->getTableManager();
    auto *accounts = static_cast<IZTGAccountsTable *>(manager->getTable(Accounts));
    IZTGAccountTableRow *first = accounts->getRow(0);
    const std::string accountId = first ? first->getAccountID() : "";
    if (first)
        first->release();
    accounts->release();
    const Shown account = lookUp(manager, Accounts, "AccountID", accountId.c_str(), showAccount);
    const Shown offer = lookUp(manager, Offers, "Instrument", "EUR/USD", showOffer);
    if (account.found && offer.found) {
        std::printf("  account            %s, balance %.2f\n", accountId.c_str(), account.number);
        std::printf("  order              buy 10000 EUR/USD at the market (ask %.5f)\n", offer.number);
        const std::string requestId = sendMarketOrder(session, accountId, offer.text, "B", 10000);
        Shown trade;
        if (!requestId.empty() && waitUntil([&] {
                trade = lookUp(manager, Trades, "OpenOrderReqID", requestId.c_str(), showTrade);
                return trade.found;
            })) {
            std::printf("  filled             %s\n", trade.text.c_str());
            followAndClose(session, manager, accountId, offer.text, trade.text.substr(0, trade.text.find(' ')),
                           account.number);
        } else {
            std::printf("  no trade           the order did not fill\n");
        }
    }
    manager->release();
}

const char *statusText(ZTGTableStatus status)
{
    constexpr const char *kTexts[] = {"Initial", "Refreshing", "Refreshed", "Failed"};
    return status >= Initial && status <= Failed ? kTexts[status] : "?";
}

// Prints the offer's next few prices as the server's pushes change them.
void followPrices(IZTGTableManager *manager, const std::string &offerId)
{
    Shown price = lookUp(manager, Offers, "OfferID", offerId.c_str(), showPrice);
    for (int changes = 0; changes < 3; ++changes) {
        Shown moved;
        if (!waitUntil([&] {
                moved = lookUp(manager, Offers, "OfferID", offerId.c_str(), showPrice);
                return moved.text != price.text;
            }))
            break;
        price = moved;
        std::printf("  live price         %s\n", price.text.c_str());
    }
}

// Waits (a few seconds at most) for the tables to end their loads, then prints them and
// the first offers' prices.
void showTables(IZTGSession *session)
{
    IZTGTableManager *manager = session->getTableManager();
    if (!manager)
        return;
    constexpr ZTGTableType kShown[] = {Offers, Accounts, Trades, Orders};
    constexpr const char *kNames[] = {"Offers", "Accounts", "Trades", "Orders"};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (bool loading = true; loading && std::chrono::steady_clock::now() < deadline;) {
        loading = false;
        for (ZTGTableType type : kShown) {
            IZTGTable *table = manager->getTable(type);
            loading = loading || table->getStatus() == Refreshing || table->getStatus() == Initial;
            table->release();
        }
        if (loading)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::size_t i = 0; i < std::size(kShown); ++i) {
        IZTGTable *table = manager->getTable(kShown[i]);
        std::printf("  table              %-9s %s, %d rows\n", kNames[i], statusText(table->getStatus()), table->size());
        table->release();
    }
    auto *offers = static_cast<IZTGOffersTable *>(manager->getTable(Offers));
    std::string firstOffer;
    for (int row = 0; row < offers->size() && row < 3; ++row) {
        IZTGOfferTableRow *offer = offers->getRow(row);
        if (!offer)
            continue;
        std::printf("  price              %s\n", showPrice(*offer).text.c_str());
        if (firstOffer.empty())
            firstOffer = offer->getOfferID();
        offer->release();
    }
    offers->release();
    if (!firstOffer.empty())
        followPrices(manager, firstOffer);
    manager->release();
}

int runSession(const std::string &url)
{
    std::printf("Session against %s\n", url.c_str());
    IZTGSession *session = CZTGTransport::createSession();
    auto *status = new StatusWaiter(true);
    auto *responses = new ResponsePrinter;
    session->subscribeSessionStatus(status);
    session->subscribeResponse(responses);
    session->useTableManager(Yes, nullptr);
    std::printf("  login              user '%s', connection '%s'\n", kUser, kConnection);
    const bool connected = session->login(kUser, kPassword, url.c_str(), kConnection) && status->waitFor(Connected);
    if (connected) {
        showTables(session);
        tradeOnce(session);
        session->logout();
        status->waitFor(Disconnected);
    }
    session->unsubscribeResponse(responses);
    session->unsubscribeSessionStatus(status);
    responses->release();
    status->release();
    session->release();
    return connected ? 0 : 1;
}

// The file the logging configuration writes to ("...File=" of its file appender), or "".
std::string logFileOf(const std::filesystem::path &properties)
{
    std::ifstream in(properties);
    const std::string key = "log4cplus.appender.File.File=";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return "";
}

} // namespace

int main(int argc, char **argv)
{
    const std::string argument = argc > 1 ? argv[1] : ZTG_DEMO_SIM_PROGRAM;
    const std::filesystem::path properties = std::filesystem::current_path() / "korvane.log4cplus.properties";
    if (std::filesystem::exists(properties))
        std::printf("ztg demo\n  logging            to %s (set in %s)\n", logFileOf(properties).c_str(),
                    properties.c_str());
    else
        std::printf("ztg demo\n  logging            none (%s is absent)\n", properties.c_str());
    int result = 1;
    if (argument.rfind("tcp://", 0) == 0 || argument.rfind("tls://", 0) == 0) {
        result = runSession(argument);
    } else {
        SimulatorProcess simulator(argument);
        if (simulator.url().empty())
            std::fprintf(stderr, "could not start %s\n", argument.c_str());
        else
            result = runSession(simulator.url());
    }
    CZTGTransport::finialize();
    return result;
}
