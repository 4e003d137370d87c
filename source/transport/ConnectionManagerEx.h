#pragma once
// The process-wide connection manager of our connection library.
// Settings: any thread may set or read them; one mutex serialises them. Values set here
// are read by connections when they are created (a change does not touch open ones).
#include <cstdint>
#include <optional>
#include <string>

namespace ztg::transport {

/// A copy of every setting, taken under the settings lock.
struct ConnectionSettings
{
    bool initialised = false;
    int reconnectAttempts = 0;
    int reloginAttempts = 0;
    int reloginTimeoutMs = 30000;
    bool async = false;
    int tcpTimeoutMs = 0;
    std::string agent;
    std::string appInfo;
    std::string clientAddress;
    std::string transportModulesPath;
    std::string proxyHost;
    int proxyPort = 0;
    std::optional<std::string> proxyUser;
    std::optional<std::string> proxyPassword;
    std::string caFile;
    bool doNotHashPassword = false;
    bool debug = false;
    std::string debugLogFile;
    int pullingIntervalMs = 0;
    uint32_t maxFrameBytes = 16u * 1024u * 1024u;
};

class ConnectionManagerEx
{
public:
    ConnectionManagerEx() = delete;

    static bool init(bool initialise);
    /// Finalises the manager; a second call does nothing.
    static void fullFinalize();

    static void setNoReconnectAttempts(int attempts);
    static void setNoReloginAttempts(int attempts);
    static int getNoReloginAttempts();
    static void setReloginTimeout(int milliseconds);
    static int getReloginTimeout();
    static void setAsync(bool async);
    static void setTcpTimeout(int milliseconds);
    static void setAgent(const char *agent);
    static void setAppInfo(const char *appInfo);
    static void setClientAddress(const char *address);
    static void setTransportModulesPath(const char *path);
    static void setProxyServer(const char *host, int port);
    static void setBasicProxyAuthorization(const char *user, const char *password);
    static void setCAInfo(const char *caFile);
    static void setDoNotHashPassword(bool doNotHash);
    static void setDebug(bool debug);
    /// Null switches the debug log file off.
    static void setDebugLogFile(const char *fileName);
    static void setPullingInterval(int milliseconds);
    static int getPullingInterval();
    static void setMaxFrameBytes(uint32_t bytes);

    static ConnectionSettings settings();
};

} // namespace ztg::transport
