#pragma once
// The process-wide connection manager of our connection library.
// Settings: any thread may set or read them; one mutex serialises them. Values set here
// are read by connections when they are created (a change does not touch open ones).
// Connections: the create operations return a new IUserSession with one reference for
// the caller, who takes it apart with close, freeUserSession and release. The manager
// keeps every connection it made until freeUserSession or fullFinalize (which closes
// those still open). Creation itself does not touch the network, so it throws only
// GenericException for an unusable url.
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"
#include "transport/IUserSession.h"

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
    /// Pause before each re-connection attempt after a lost link.
    int reconnectDelayMs = 1000;
    /// Bytes one connection may hold queued for sending; a send beyond it is refused.
    size_t maxSendQueueBytes = 8u * 1024u * 1024u;
    /// Requests one session may have waiting for an answer; one more is failed at once.
    int maxPendingRequests = 10000;
    /// Whether tcp:// (no TLS) may go to a host that is not a loopback address.
    bool plainTcpToRemoteHosts = false;
    /// How long a connection's I/O thread polls, awake, after a message sent or received
    /// before it sleeps again; 0 lets it sleep at once.
    int receiveSpinMicros = kDefaultReceiveSpinMicros;

    static constexpr int kDefaultReceiveSpinMicros = 200;
    static constexpr int kMaxReceiveSpinMicros = 1000000;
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
    /// The TCP time-out set; 0 or less when none is (the connections then wait 180 s).
    static int getTcpTimeout();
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
    static void setReconnectDelay(int milliseconds);
    /// Bounds of one connection's send queue and of one session's pending requests
    /// (values below 1 keep the current bound).
    static void setMaxSendQueueBytes(size_t bytes);
    static void setMaxPendingRequests(int requests);
    static int getMaxPendingRequests();
    /// The receive-spin window of connections created afterwards, in microseconds
    /// (clamped to 0 .. 1,000,000; 0 turns the spin off).
    static void setReceiveSpin(int microseconds);
    static int getReceiveSpin();
    /// Lets connections created afterwards use tcp:// to hosts that are not loopback
    /// (refused by default: the login's secrets would travel in the clear).
    static void setPlainTcpToRemoteHosts(bool allowed);
    /// The pulling interval set at start, and the largest one accepted.
    static int getOriginPullingInterval();
    static int getMaxPullingInterval();

    static ConnectionSettings settings();
    /// The debug log file while the debug switch is on, else "".
    static std::string debugLogFileWhenOn();

    // Connections. url: "tcp://host:port" or "tls://host:port" (a bare "host:port" is
    // tcp). Throws GenericException for a url of another form, and for tcp:// to a host
    // that is not a loopback address unless setPlainTcpToRemoteHosts allowed it.

    /// A trading connection logging in with a password.
    static IUserSession *createUserSession(const char *url, const char *connection,
                                           const char *user, const char *password,
                                           const char *application);
    /// A connection to a named terminal (serverName: "PriceServer", "ChartServer", or
    /// empty for the trading server); extra is reserved (may be null or "").
    static IUserSession *createUserSession(const char *url, const char *terminal,
                                           const char *serverName, const char *user,
                                           const char *password, const char *application,
                                           const char *extra);
    /// A connection logging in with a single-sign-on token instead of a password.
    static IUserSession *createUserSessionSso(const char *url, const char *terminal,
                                              const char *serverName, const char *user,
                                              const char *token, const char *application,
                                              const char *extra);
    /// A companion price-feed (or chart) connection to the server of an open trading
    /// connection, which it joins with "SID=" (token: the single-sign-on token it logs in
    /// with, or null). Null when trading is not open or its server offers no such server.
    static IUserSession *createPriceSession(IUserSession *trading, const char *token = nullptr);
    static IUserSession *createChartSession(IUserSession *trading, const char *token = nullptr);
    /// Whether createPriceSession (createChartSession) would make a connection over trading:
    /// a caller asks for a token only when something will log in with it.
    static bool offersPriceSession(IUserSession *trading);
    static bool offersChartSession(IUserSession *trading);
    /// Drops the manager's hold on a connection (it closes it when still open). The caller
    /// still releases its own reference. Null is ignored.
    static void freeUserSession(IUserSession *session);

    /// Frees what IMessageFactory made or IUserSession::createRequestID returned. Null is
    /// ignored.
    static void freeObject(IFieldGroup *group);
    static void freeObject(IFieldGroupList *list);
    static void freePointer(char *text);
};

} // namespace ztg::transport
