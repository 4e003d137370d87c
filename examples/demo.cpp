// The ztg demo: a host of the public interface alone. It starts the simulated trading
// server (ztg-sim) as its own process on a free port, or uses the URL it is given, logs
// in with the table manager, shows the login's tables reaching their load status and a
// few prices, listens for responses, sends one request, logs out and finalises the
// library.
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
                        nullptr};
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

// One request: a refresh of the Offers table, or the factory's reason for refusing it.
void sendOneRequest(IZTGSession *session)
{
    IZTGRequestFactory *factory = session->getRequestFactory();
    if (!factory)
        return;
    IZTGRequest *request = factory->createRefreshTableRequest(Offers);
    if (request) {
        std::printf("  request            Offers refresh %s sent\n", request->getRequestID());
        session->sendRequest(request);
        request->release();
    } else {
        std::printf("  request refused    %s\n", factory->getLastError());
    }
    factory->release();
}

const char *statusText(ZTGTableStatus status)
{
    constexpr const char *kTexts[] = {"Initial", "Refreshing", "Refreshed", "Failed"};
    return status >= Initial && status <= Failed ? kTexts[status] : "?";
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
    for (int row = 0; row < offers->size() && row < 3; ++row) {
        IZTGOfferTableRow *offer = offers->getRow(row);
        if (!offer)
            continue;
        std::printf("  price              %s bid %.5f ask %.5f\n", offer->getInstrument(), offer->getBid(), offer->getAsk());
        offer->release();
    }
    offers->release();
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
        sendOneRequest(session);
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
