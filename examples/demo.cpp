// The ztg demo: shows the library at work. Linking libztg.so runs its load hook before
// main(): the connection defaults are set and logging is configured from
// "korvane.log4cplus.properties" in the working directory.
#include "ztg.h"

#include <cstdio>
#include <filesystem>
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

} // namespace

int main()
{
    std::printf("ztg demo: libztg.so loaded.\n\n");
    showSettings();
    std::printf("\n");
    showLogging();
    std::printf("\nSessions and live tables join this demo as the library gains them.\n");
    return 0;
}
