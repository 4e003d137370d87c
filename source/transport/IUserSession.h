#pragma once
// One server connection: a trading, price-feed or chart connection, created by
// ConnectionManagerEx (one reference for the creator) and taken apart by its owner in
// this order: close, unsubscribe the listeners, ConnectionManagerEx::freeUserSession,
// release. Releasing the last reference also closes it.
//
// Life of a connection:
//   loadStationDescriptor  connects and reads what the server offers: the login
//                          properties ("version") and the trading-session descriptors;
//   selectTradingSession   picks one of them (or a caller-made copy);
//   open / openWithSession logs in (with the password, the token, or by joining the
//                          trading session named by "SID="); both connect first when
//                          loadStationDescriptor was not called;
//   ... messages flow, the link is kept alive and re-established after a drop ...
//   close                  logs out and ends it.
//
// Threads: any thread may call any operation. The blocking ones (loadStationDescriptor,
// open, openWithSession) wait at most the TCP time-out setting and must not be called on
// the connection's own I/O thread (from a message callback). Texts, descriptors and
// arrays returned belong to the connection and stay valid until it is released (a later
// login or re-login publishes new ones beside them). Listeners: see IUserMessageListener
// and IUserSessionStatusListener.
#include "IAddRef.h"
#include "transport/IFieldGroup.h"
#include "transport/IMessageFactory.h"
#include "transport/IUserMessageListener.h"
#include "transport/IUserSessionStatusListener.h"
#include "transport/TradingSessionDesc.h"

#include <cstddef>
#include <string>

namespace ztg::transport {

class IUserSession : public IAddRef
{
public:
    /// The identifier the server gave the session at open; null before.
    virtual const char *getSessionID() = 0;
    /// The trading session in use: the selected one, else the first one offered; null
    /// before loadStationDescriptor. Not a new reference.
    virtual TradingSessionDesc *getTradingSession() = 0;

    /// Selects the trading session that open will log in to; the connection keeps its own
    /// copy. Null clears the choice.
    virtual void selectTradingSession(TradingSessionDesc *desc) = 0;
    /// The chosen trading session (as getTradingSession); null before the descriptors are
    /// known and nothing is selected. Not a new reference.
    virtual TradingSessionDesc *getTradingSessionDesc() = 0;

    /// Connects and loads the station descriptor. False when the server cannot be reached
    /// or refuses to describe itself (the reason goes to the transport log at warning
    /// level, and to describeFailure).
    virtual bool loadStationDescriptor() = 0;
    /// Why the last loadStationDescriptor failed (the link's loss reason, for the host's
    /// failure text); empty when it did not fail.
    virtual std::string describeFailure() { return {}; }
    /// A login property of the station descriptor (for example "version"); null when absent.
    virtual const char *getLoginProperty(const char *name) = 0;
    /// The offered trading sessions as a null-terminated array (never null: an empty list
    /// is the null entry alone), from the last station descriptor loaded.
    virtual TradingSessionDesc **getTradingSessionDescs() = 0;

    /// Logs in to the selected trading session. extra is a ';'-separated option text:
    ///   EXTRA=c1,c2,...        command codes whose results the server sends with the login
    ///                          (read later with getExtraLoginData);
    ///   PIN=pin                the PIN of a trading session that requires one;
    ///   SID=id                 join the trading session id instead of logging in (companion
    ///                          connections, with the token they were created with);
    ///   TokenKeyRequired=true  ask the server for single-sign-on support.
    /// True when logged in. Throws GenericException with the server's text when the login is
    /// refused, or with the reason when the connection fails. False when the connection
    /// was closed (close / prepareClose) meanwhile.
    virtual bool open(const char *extra) = 0;
    /// Joins the existing trading session sessionId (its sub id and user) without a
    /// password, as companion connections do; flags are reserved (pass 0). Results as open.
    virtual bool openWithSession(const char *sessionId, const char *subId, const char *userName,
                                 int flags) = 0;

    /// Listener lists: subscribing twice keeps one entry; each entry holds a reference.
    virtual void subscribeMessageListener(IUserMessageListener *listener) = 0;
    virtual void unsubscribeMessageListener(IUserMessageListener *listener) = 0;
    virtual void subscribeStatusListener(IUserSessionStatusListener *listener) = 0;
    virtual void unsubscribeStatusListener(IUserSessionStatusListener *listener) = 0;

    /// Sends a copy of message (the caller keeps and frees it). False when the connection
    /// is not logged in (for example while it re-connects), or when the connection's send
    /// queue is at its bound; the message is then dropped.
    virtual bool sendMessage(IFieldGroup *message) = 0;
    /// Whether the last refused sendMessage was refused for the send queue's bound.
    virtual bool isSendQueueFull() { return false; }
    /// A new request id, unique in the process; the caller gives it back with
    /// releaseRequestID or ConnectionManagerEx::freePointer. May throw GenericException.
    virtual char *createRequestID() = 0;
    virtual void releaseRequestID(char *requestId) = 0;

    /// Logs out and closes the link; no re-connection follows and no status is reported.
    /// Idempotent. Safe from inside a callback.
    virtual void close() = 0;
    /// Announces a close: from now on a lost link is not re-established and reports
    /// nothing. Pass true (the only form the callers use).
    virtual void prepareClose(bool closing) = 0;

    /// What the server said at open: the user's kind (a ZTGUserKind value) and numeric id;
    /// 0 before open.
    virtual int getUserKind() = 0;
    virtual int getUserID() = 0;
    /// Asks the server to stop sending messages of these IFixDefs::CHANNEL_ flags on this
    /// connection (kept across re-connections).
    virtual void excludeChannels(int channelMask) = 0;
    /// The process-wide message factory (not a reference; never null).
    virtual IMessageFactory *getMessageFactory() = 0;

    /// A session property given at open (for example "TransportProvider"); null when absent.
    virtual const char *getSessionProperty(const char *name) = 0;
    /// A connection property given at open (for example "local-subscription"); null when
    /// absent.
    virtual const char *getProperty(const char *name) = 0;
    /// The result the server sent with the login for a command code asked for in EXTRA=
    /// (the code in decimal, for example "139"); null when it withheld it. The text's
    /// length goes to *length when length is not null.
    virtual const char *getExtraLoginData(const char *commandCode, std::size_t *length) = 0;

    /// Starts a new re-connection and re-login cycle now (after RELOGIN_FAILED); its
    /// outcome arrives as status reports.
    virtual void relogin() = 0;
    /// Whether the server offers single-sign-on tokens on this connection (known at open).
    virtual bool isTokenSupported() = 0;
};

} // namespace ztg::transport
