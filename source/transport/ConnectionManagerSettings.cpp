// The settings half of ConnectionManagerEx.
#include "transport/ConnectionManagerEx.h"

#include <algorithm>
#include <mutex>

namespace ztg::transport {
namespace {

// The load hook may run before any dynamic initialiser of the library: the mutex is
// constant-initialised, the settings are made on first use (clang cannot constant-
// initialise their strings with this standard library).
constinit std::mutex g_settingsMutex;

// The reference may be used only while g_settingsMutex is held. Taking the lock before the call
// also covers the making of the static on first use.
ConnectionSettings &settingsStore() // guarded by g_settingsMutex
{
    static ConnectionSettings settings;
    return settings;
}

// Setters come through here, so a change is made whole before a reader can copy the settings. fn
// runs with the mutex held and must not call settings() or another setter: std::mutex is not
// recursive, and the thread would wait for itself.
template <class Fn>
void update(Fn &&fn)
{
    std::lock_guard lock(g_settingsMutex);
    fn(settingsStore());
}

// A std::string must not be made from a null pointer, so null becomes "", and passing null to a
// text setter clears that setting. The text is copied, so the caller may free its buffer once the
// setter returns.
std::string textOf(const char *text) { return text ? text : ""; }

constexpr int kMaxPullingIntervalMs = 60000;

} // namespace

// Only records the flag: no other setting is reset and the result is always true. fullFinalize
// passes false before it closes the connections.
bool ConnectionManagerEx::init(bool initialise)
{
    update([&](ConnectionSettings &s) { s.initialised = initialise; });
    return true;
}

void ConnectionManagerEx::setNoReconnectAttempts(int attempts)
{
    update([&](ConnectionSettings &s) { s.reconnectAttempts = attempts; });
}
void ConnectionManagerEx::setNoReloginAttempts(int attempts)
{
    update([&](ConnectionSettings &s) { s.reloginAttempts = attempts; });
}
// Like the other getters of current values, reads from a copy that settings() makes under the
// lock, so it must not be called inside update.
int ConnectionManagerEx::getNoReloginAttempts() { return settings().reloginAttempts; }
void ConnectionManagerEx::setReloginTimeout(int milliseconds)
{
    update([&](ConnectionSettings &s) { s.reloginTimeoutMs = milliseconds; });
}
int ConnectionManagerEx::getReloginTimeout() { return settings().reloginTimeoutMs; }
void ConnectionManagerEx::setAsync(bool async)
{
    update([&](ConnectionSettings &s) { s.async = async; });
}
void ConnectionManagerEx::setTcpTimeout(int milliseconds)
{
    update([&](ConnectionSettings &s) { s.tcpTimeoutMs = milliseconds; });
}
int ConnectionManagerEx::getTcpTimeout() { return settings().tcpTimeoutMs; }
void ConnectionManagerEx::setAgent(const char *agent)
{
    update([&](ConnectionSettings &s) { s.agent = textOf(agent); });
}
void ConnectionManagerEx::setAppInfo(const char *appInfo)
{
    update([&](ConnectionSettings &s) { s.appInfo = textOf(appInfo); });
}
void ConnectionManagerEx::setClientAddress(const char *address)
{
    update([&](ConnectionSettings &s) { s.clientAddress = textOf(address); });
}
void ConnectionManagerEx::setTransportModulesPath(const char *path)
{
    update([&](ConnectionSettings &s) { s.transportModulesPath = textOf(path); });
}
void ConnectionManagerEx::setProxyServer(const char *host, int port)
{
    // Host and port change under one lock, so a copy of the settings never pairs a new host with
    // the old port.
    update([&](ConnectionSettings &s) {
        s.proxyHost = textOf(host);
        s.proxyPort = port;
    });
}
void ConnectionManagerEx::setBasicProxyAuthorization(const char *user, const char *password)
{
    // One update for both, so that a reader cannot see the new user with the previous password.
    update([&](ConnectionSettings &s) {
        s.proxyUser = textOf(user);
        s.proxyPassword = textOf(password);
    });
}
void ConnectionManagerEx::setCAInfo(const char *caFile)
{
    update([&](ConnectionSettings &s) { s.caFile = textOf(caFile); });
}
void ConnectionManagerEx::setDoNotHashPassword(bool doNotHash)
{
    update([&](ConnectionSettings &s) { s.doNotHashPassword = doNotHash; });
}
void ConnectionManagerEx::setDebug(bool debug)
{
    update([&](ConnectionSettings &s) { s.debug = debug; });
}
void ConnectionManagerEx::setDebugLogFile(const char *fileName)
{
    update([&](ConnectionSettings &s) { s.debugLogFile = textOf(fileName); });
}
void ConnectionManagerEx::setPullingInterval(int milliseconds)
{
    update([&](ConnectionSettings &s) { s.pullingIntervalMs = milliseconds; });
}
int ConnectionManagerEx::getPullingInterval() { return settings().pullingIntervalMs; }
void ConnectionManagerEx::setMaxFrameBytes(uint32_t bytes)
{
    update([&](ConnectionSettings &s) { s.maxFrameBytes = bytes; });
}

void ConnectionManagerEx::setReconnectDelay(int milliseconds)
{
    update([&](ConnectionSettings &s) { s.reconnectDelayMs = milliseconds; });
}
void ConnectionManagerEx::setMaxSendQueueBytes(size_t bytes)
{
    // Zero is ignored and the limit set before stays in force.
    if (bytes > 0)
        update([&](ConnectionSettings &s) { s.maxSendQueueBytes = bytes; });
}
void ConnectionManagerEx::setMaxPendingRequests(int requests)
{
    // Zero and negative counts are ignored: after 64, a call with -1 leaves 64.
    if (requests > 0)
        update([&](ConnectionSettings &s) { s.maxPendingRequests = requests; });
}
int ConnectionManagerEx::getMaxPendingRequests() { return settings().maxPendingRequests; }
void ConnectionManagerEx::setReceiveSpin(int microseconds)
{
    // Out-of-range values are moved to the nearest bound, not refused: -5 is stored as 0, and
    // anything above kMaxReceiveSpinMicros as that maximum.
    const int bounded = std::clamp(microseconds, 0, ConnectionSettings::kMaxReceiveSpinMicros);
    update([&](ConnectionSettings &s) { s.receiveSpinMicros = bounded; });
}
int ConnectionManagerEx::getReceiveSpin() { return settings().receiveSpinMicros; }
void ConnectionManagerEx::setPlainTcpToRemoteHosts(bool allowed)
{
    update([&](ConnectionSettings &s) { s.plainTcpToRemoteHosts = allowed; });
}

// Read from freshly made settings, so this is the built-in default whatever setPullingInterval has
// stored, and no lock is needed.
int ConnectionManagerEx::getOriginPullingInterval() { return ConnectionSettings{}.pullingIntervalMs; }
int ConnectionManagerEx::getMaxPullingInterval() { return kMaxPullingIntervalMs; }

// Returns a snapshot: the copy is complete before the lock is released, and later setter calls do
// not change it. Callers needing several settings that agree should take them from one snapshot.
ConnectionSettings ConnectionManagerEx::settings()
{
    std::lock_guard lock(g_settingsMutex);
    return settingsStore();
}

} // namespace ztg::transport

namespace ztg::transport {

// Tests the switch and copies the name under one lock, so both belong to the same moment, and
// copies one string instead of all the settings. With debug off the result is empty even if a file
// name is set.
std::string ConnectionManagerEx::debugLogFileWhenOn()
{
    std::lock_guard lock(g_settingsMutex);
    const ConnectionSettings &s = settingsStore();
    return s.debug ? s.debugLogFile : std::string();
}

} // namespace ztg::transport
