#pragma once
// Process-wide transport settings, changed by the host through two static classes.
// Any thread may call these at any time; one settings lock serialises them. Values set
// here are used by the connections opened afterwards.
//
// Text getters follow one copy-out rule: pass a null buffer (or one too small) and *size
// becomes the text's length plus one; pass a buffer of at least that size and it receives
// the text with its terminating zero (*size is left alone). A null size does nothing.
// After finialize() the texts are gone: getters give "", text setters do nothing.
#include "ZTGExport.h"

#include <cstddef>

class IZTGSession;
class IZTGSessionPrivate;
class IZTGDealerSession;

class ZTG_API CZTGTransport
{
public:
    /// A new session, Disconnected, with one reference for the caller (IZTGSession.h).
    static IZTGSession *createSession();
    /// The same session object behind its dealer interface.
    static IZTGDealerSession *createDealerSession();

    /// Folder of the transport's loadable modules.
    static void setTransportModulesPath(const char *path);
    /// Proxy server; user and password are set only when user is not null.
    static void setProxy(const char *host, int port, const char *user, const char *password);
    /// File of the certificate authorities that server certificates are checked against.
    static void setCAInfo(const char *caFile);
    /// Number of re-login attempts after a lost connection (default 15).
    static void setNumberOfReconnections(int count);
    /// Application id sent at login (default: the host executable's name).
    static void setApplicationID(const char *id);
    static void getApplicationID(char *buffer, std::size_t *size);
    /// Upper bound of the closed-trades history; -1 (the default) sets none.
    static void setClosedHistorySize(int size);
    static int getClosedHistorySize();
    /// How long, in microseconds, a connection's thread keeps polling its socket after
    /// each message sent or received before it sleeps (default 200; clamped to
    /// 0 .. 1,000,000). An answer that arrives within it is taken at once instead of
    /// after a thread wake-up; the price is up to one core busy for that long after the
    /// last message. 0 turns it off. Used by the connections opened afterwards.
    static void setReceiveSpin(int microseconds);
    static int getReceiveSpin();
    /// Finalises the connection manager; the unload hook then skips it. A second call
    /// does nothing.
    static void finialize();

    CZTGTransport &operator=(const CZTGTransport &);
    CZTGTransport &operator=(CZTGTransport &&);
};

class ZTG_API CZTGTransportPrivate
{
public:
    /// As CZTGTransport::createSession, behind the session's private interface.
    static IZTGSessionPrivate *createSessionPrivate();

    static void DoNotHashPassword(bool doNotHash);
    /// Agent text sent at login (default "Korvane").
    static void setAgent(const char *agent);
    static void getAgent(char *buffer, std::size_t *size);
    static void setClientAddress(const char *address);
    static void getClientAddress(char *buffer, std::size_t *size);

    /// Diagnostic reads of the connection manager's current settings.
    static int getNumberOfReconnectAttempts();
    static int getNumberOfReloginAttempts();
    static int getTcpTimeout();

    CZTGTransportPrivate &operator=(const CZTGTransportPrivate &);
    CZTGTransportPrivate &operator=(CZTGTransportPrivate &&);
};
