// The exported transport statics: thin forwarders to the settings of TransportSettings
// and ConnectionManagerEx.
#include "CZTGTransport.h"

#include "protocols/factories/ClosedHistorySize.h"
#include "session/CZTGSession.h"
#include "session/TransportSettings.h"
#include "transport/ConnectionManagerEx.h"

using ztg::transport::ConnectionManagerEx;

// The session is born with one reference; detach hands it to the caller without releasing it, so
// the caller has to release it. The three create methods build the same class and differ only in
// the interface they return.
IZTGSession *CZTGTransport::createSession() { return ztg::makeRef<ztg::CZTGSession>().detach(); }
IZTGDealerSession *CZTGTransport::createDealerSession() { return ztg::makeRef<ztg::CZTGSession>().detach(); }
IZTGSessionPrivate *CZTGTransportPrivate::createSessionPrivate() { return ztg::makeRef<ztg::CZTGSession>().detach(); }

void CZTGTransport::setTransportModulesPath(const char *path) { ConnectionManagerEx::setTransportModulesPath(path); }

void CZTGTransport::setProxy(const char *host, int port, const char *user, const char *password)
{
    // Host and port are passed on in every case. With a null user the authorization call is
    // skipped, so a proxy without a login needs only the first call; with a user, the password
    // goes on as given, null included.
    ConnectionManagerEx::setProxyServer(host, port);
    if (user)
        ConnectionManagerEx::setBasicProxyAuthorization(user, password);
}

void CZTGTransport::setCAInfo(const char *caFile) { ConnectionManagerEx::setCAInfo(caFile); }
// The count goes to the relogin setter, although the method's name speaks of reconnections; the
// private getters below read the two numbers from separate fields.
void CZTGTransport::setNumberOfReconnections(int count) { ConnectionManagerEx::setNoReloginAttempts(count); }
void CZTGTransport::setApplicationID(const char *id) { ztg::setApplicationInfo(id); }
void CZTGTransport::getApplicationID(char *buffer, std::size_t *size) { ztg::copyApplicationId(buffer, size); }
void CZTGTransport::setClosedHistorySize(int size) { ztg::setClosedHistorySize(size); }
int CZTGTransport::getClosedHistorySize() { return ztg::closedHistorySize(); }
void CZTGTransport::setReceiveSpin(int microseconds) { ConnectionManagerEx::setReceiveSpin(microseconds); }
int CZTGTransport::getReceiveSpin() { return ConnectionManagerEx::getReceiveSpin(); }
void CZTGTransport::finialize() { ztg::finalizeConnectionManager(); }

// Defaulted outside the class, so both operators are compiled once, in this source file, and not
// inline in each file that includes the header.
CZTGTransport &CZTGTransport::operator=(const CZTGTransport &) = default;
CZTGTransport &CZTGTransport::operator=(CZTGTransport &&) = default;

void CZTGTransportPrivate::DoNotHashPassword(bool doNotHash) { ConnectionManagerEx::setDoNotHashPassword(doNotHash); }
void CZTGTransportPrivate::setAgent(const char *agent) { ztg::setAgentName(agent); }
void CZTGTransportPrivate::getAgent(char *buffer, std::size_t *size) { ztg::copyAgent(buffer, size); }
void CZTGTransportPrivate::setClientAddress(const char *address) { ztg::setClientAddressSetting(address); }
void CZTGTransportPrivate::getClientAddress(char *buffer, std::size_t *size) { ztg::copyClientAddress(buffer, size); }

// This getter and the next two read their field from the connection manager's settings at each
// call; nothing is cached here, and the time-out is in milliseconds.
int CZTGTransportPrivate::getNumberOfReconnectAttempts() { return ConnectionManagerEx::settings().reconnectAttempts; }
int CZTGTransportPrivate::getNumberOfReloginAttempts() { return ConnectionManagerEx::settings().reloginAttempts; }
int CZTGTransportPrivate::getTcpTimeout() { return ConnectionManagerEx::settings().tcpTimeoutMs; }

CZTGTransportPrivate &CZTGTransportPrivate::operator=(const CZTGTransportPrivate &) = default;
CZTGTransportPrivate &CZTGTransportPrivate::operator=(CZTGTransportPrivate &&) = default;
