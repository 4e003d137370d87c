// The ztg demo: shows the library at work. Linking libztg.so runs its load hook before
// main(): the connection defaults are set and logging is configured from
// "korvane.log4cplus.properties" in the working directory.
#include "ztg.h"

#ifdef ZTG_DEMO_WITH_SIM
#include "SampleLogin.h"
#include "SimServer.h"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

// Reads a text setting with the library's copy-out rule: ask the size, then the text.
template <class Getter>
std::string readText(Getter getter)
{
    std::size_t size = 0;
    getter(nullptr, &size);
    std::string text(size, '\0');
    getter(text.data(), &size);
    text.resize(size > 0 ? size - 1 : 0);
    return text;
}

void showSettings()
{
    std::printf("Connection settings\n");
    std::printf("  application id     %s\n", readText(CZTGTransport::getApplicationID).c_str());
    std::printf("  agent              %s\n", readText(CZTGTransportPrivate::getAgent).c_str());
    std::printf("  reconnect attempts %d\n", CZTGTransportPrivate::getNumberOfReconnectAttempts());
    std::printf("  re-login attempts  %d\n", CZTGTransportPrivate::getNumberOfReloginAttempts());
    std::printf("  TCP time-out       %d ms\n", CZTGTransportPrivate::getTcpTimeout());
    const int closedHistory = CZTGTransport::getClosedHistorySize();
    std::printf("  closed history     %d%s\n", closedHistory, closedHistory < 0 ? " (no limit)" : "");

    CZTGTransport::setNumberOfReconnections(3);
    CZTGTransport::setClosedHistorySize(200);
    std::printf("After setNumberOfReconnections(3) and setClosedHistorySize(200):\n");
    std::printf("  re-login attempts  %d (reconnect attempts stay %d)\n",
                CZTGTransportPrivate::getNumberOfReloginAttempts(),
                CZTGTransportPrivate::getNumberOfReconnectAttempts());
    std::printf("  closed history     %d\n", CZTGTransport::getClosedHistorySize());
}

void showLogging()
{
    const std::filesystem::path properties = std::filesystem::current_path() / "korvane.log4cplus.properties";
    std::printf("Logging\n");
    std::printf("  configuration      %s (%s)\n", properties.c_str(),
                std::filesystem::exists(properties) ? "found" : "absent: nothing is logged");
    ZTGLogger::enableExport(true);
    const char *line = ZTGLogger::popExport();
    std::printf("  export queue       switched on; first line: %s\n", line ? line : "(none yet)");
    ZTGLogger::enableExport(false);
}

const char *statusName(ZTGSessionStatus status)
{
    switch (status) {
    case Disconnected: return "Disconnected";
    case Connecting: return "Connecting";
    case TradingSessionRequested: return "TradingSessionRequested";
    case Connected: return "Connected";
    case Reconnecting: return "Reconnecting";
    case Disconnecting: return "Disconnecting";
    case SessionLost: return "SessionLost";
    case PriceSessionReconnecting: return "PriceSessionReconnecting";
    case ConnectedWithNeedToChangePassword: return "ConnectedWithNeedToChangePassword";
    case ChartSessionReconnecting: return "ChartSessionReconnecting";
    }
    return "?";
}

// A host's status listener: it counts its own references, as every host object does.
class StatusPrinter final : public IZTGSessionStatus
{
public:
    int addRef() override { return ++m_count; }
    int release() override
    {
        const int remaining = --m_count;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    void onSessionStatusChanged(ZTGSessionStatus status) override
    {
        std::printf("  status             %s\n", statusName(status));
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }

    void onLoginFailed(const char *error) override { std::printf("  login failed       %s\n", error); }

    bool waitFor(ZTGSessionStatus status)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_status == status; });
    }

private:
    std::atomic<int> m_count{1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZTGSessionStatus m_status = Disconnected;
};

#ifdef ZTG_DEMO_WITH_SIM
int showSession()
{
    auto server = ztg::sim::SimServer::startWithSampleData();
    const ztg::sim::SampleLogin account = ztg::sim::sampleLogin("demo");
    std::printf("Session against the simulated server at %s\n", server->url().c_str());

    IZTGSession *session = CZTGTransport::createSession();
    auto *printer = new StatusPrinter;
    session->subscribeSessionStatus(printer);
    std::printf("  login              user '%s', connection '%s'\n", account.user.c_str(), account.connection.c_str());
    const bool started = session->login(account.user.c_str(), account.password.c_str(), server->url().c_str(),
                                        account.connection.c_str());
    const bool connected = started && printer->waitFor(Connected);
    if (connected) {
        IZTGRequestFactory *factory = session->getRequestFactory();
        std::printf("  request factory    %s\n", factory ? "available" : "absent");
        if (factory)
            factory->release();
        session->logout();
        printer->waitFor(Disconnected);
    }
    session->unsubscribeSessionStatus(printer);
    printer->release();
    session->release();
    return connected ? 0 : 1;
}
#endif

} // namespace

int main()
{
    std::printf("ztg demo: libztg.so loaded.\n\n");
    showSettings();
    std::printf("\n");
    showLogging();
    int result = 0;
#ifdef ZTG_DEMO_WITH_SIM
    std::printf("\n");
    result = showSession();
#endif
    std::printf("\nLive tables join this demo as the library gains them.\n");
    return result;
}
