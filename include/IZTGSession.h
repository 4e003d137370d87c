#pragma once
// The session: one object per connection to a broker's servers, made by
// CZTGTransport::createSession (or createDealerSession, CZTGTransportPrivate::
// createSessionPrivate: the same object behind the wider interfaces). A session logs in
// and out any number of times; each login chooses its protocol anew.
//  - IZTGSession: login and logout, status listeners, the trading-session choice,
//    response listeners, request and reader factories, sending requests, settings.
//  - IZTGSessionPrivate: the connection's session id and the login's calculators.
//  - IZTGDealerSession: the dealer's per-account views.
//
// Ownership: the creator holds the first reference. Every getter that returns an
// interface takes a reference for the caller, who releases it. Texts returned
// belong to the session and stay valid until the login ends (getLastError of a factory:
// see IZTGRequestFactory.h). A session holds itself alive while a login or a logout runs,
// so the host may release its reference at any time, also inside a callback.
// Threads: any host thread may call any operation, also from inside the library's
// callbacks (status, responses). Callbacks come on the library's job threads and the
// transport's threads, never under a lock of the library.
// Refused calls report nothing: they return false, null or 0, or do nothing.
// After shutdown the session has no connection machinery left: the host must not log in
// or ask for statuses any more.
#include "IAddRef.h"
#include "IZTGRequest.h"
#include "IZTGRequestFactory.h"
#include "IZTGResponseReaderFactory.h"
#include "IZTGSessionDescriptor.h"
#include "IZTGSessionStatus.h"
#include "ZTGTypes.h"

#include <cstdint>

class IZTGLoginRules;
class IZTGResponseListener;
class IZTGSystemPropertiesListener;
class IZTGTimeConverter;
class IZTGTableManager;
class IZTGTableManagerListener;
class IZTGCommissionsProvider;
class IZTGRolloverProvider;
class IZTGPipCostCalculator;
class IZTGInstrumentInfoProvider;
class IZTGPermissionChecker;
class IZTGTradingSettingsProvider;
class IZTGAccountRow;

class ZTG_API IZTGSession : public IAddRef
{
public:
    IZTGSession(const IZTGSession &);
    IZTGSession(IZTGSession &&);
    IZTGSession &operator=(const IZTGSession &);
    IZTGSession &operator=(IZTGSession &&);
    ~IZTGSession() override;

    /// The rules of the current login, or null before login.
    virtual IZTGLoginRules *getLoginRules() = 0;
    /// Starts a login (status Connecting; the outcome arrives through the status
    /// listeners). False, and nothing else, unless the status is Disconnected and no
    /// logout is still ending.
    virtual bool login(const char *user, const char *password, const char *url, const char *connection) = 0;
    /// The same with a single-sign-on token instead of a password.
    virtual bool loginWithToken(const char *user, const char *token, const char *url, const char *connection) = 0;
    /// Starts a logout; nothing while Disconnected or SessionLost.
    virtual void logout() = 0;
    virtual void subscribeSessionStatus(IZTGSessionStatus *listener) = 0;
    virtual void unsubscribeSessionStatus(IZTGSessionStatus *listener) = 0;
    /// The trading sessions offered at the last login, or null.
    virtual IZTGSessionDescriptorCollection *getTradingSessionDescriptors() = 0;
    /// The host's choice of trading session (and PIN), made inside the
    /// TradingSessionRequested notification; nothing without a login under way.
    virtual void setTradingSession(const char *sessionId, const char *pin) = 0;
    virtual void subscribeResponse(IZTGResponseListener *listener) = 0;
    virtual void unsubscribeResponse(IZTGResponseListener *listener) = 0;
    /// Only while logged in: a subscription made before login is lost.
    virtual void subscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener) = 0;
    virtual void unsubscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener) = 0;
    /// The session's request factory while logged in (Connected,
    /// ConnectedWithNeedToChangePassword or PriceSessionReconnecting), else null. It is the
    /// same object at every login and stays usable after a logout (then it answers null).
    virtual IZTGRequestFactory *getRequestFactory() = 0;
    /// The current login's reader factory while Connected or
    /// ConnectedWithNeedToChangePassword, else null. A new one at every login.
    virtual IZTGResponseReaderFactory *getResponseReaderFactory() = 0;
    /// Sends the request while Connected or ConnectedWithNeedToChangePassword, stamped with
    /// the request time-out when one is set; the answer, failure or time-out reaches the
    /// response listeners. In any other status, and for order commands of a customer
    /// login (user kind UserCustomer), nothing is sent and no listener hears of it; the
    /// refusal is written to the library's log.
    virtual void sendRequest(IZTGRequest *request) = 0;
    /// Time-out of requests sent from now on, in milliseconds of server time; -1 (the
    /// default) sets none.
    virtual void setRequestTimeout(int64_t milliseconds) = 0;
    virtual int64_t getRequestTimeout() = 0;
    virtual IZTGTimeConverter *getTimeConverter() = 0;
    /// 0 (the default) keeps the price-feed connection; any other value makes none at
    /// login, and 1 also leaves market data out of the trading connection.
    virtual void setPriceUpdateMode(int mode) = 0;
    virtual int getPriceUpdateMode() = 0;
    /// The server time (OLE date) of the last pushed update; 0 while none is known.
    virtual DATE getServerTime() = 0;
    /// The URL of an account statement into buffer; the number of characters copied, the
    /// size to reserve (null buffer), or a negative code.
    virtual int getReportURL(char *buffer, int size, const char *accountID, DATE from, DATE till,
                             const char *outputFormat, const char *language) = 0;
    /// A single-sign-on token into buffer; the number of characters copied, 2048 for a
    /// buffer that cannot hold any, or a negative code.
    virtual int getSSOToken(char *buffer, int size) = 0;
    /// The login's table manager while the session uses one, else null.
    virtual IZTGTableManager *getTableManager() = 0;
    virtual IZTGTableManager *getTableManagerByAccount(const char *accountID) = 0;
    /// Whether the next logins keep the in-memory tables, and their listener (the session
    /// holds a reference until the login ends). Only while Disconnected.
    virtual void useTableManager(ZTGTableManagerMode mode, IZTGTableManagerListener *listener) = 0;
    virtual ZTGSessionStatus getSessionStatus() = 0;
    virtual bool setPullingInterval(int milliseconds) = 0;
    virtual int getPullingInterval() = 0;
    virtual int getOriginPullingInterval() = 0;
    virtual int getMaxPullingInterval() = 0;
    /// The sub id of the chosen trading session, or null without a trading connection.
    virtual const char *getTradeSessionInfo() = 0;
    /// 0 no chart connection, 1 (the default) the chart connection is part of the login,
    /// 2 it reports its own status to chart listeners. Only while Disconnected.
    virtual void setChartSessionMode(int mode) = 0;
    virtual int getChartSessionMode() = 0;
    virtual void subscribeChartSessionStatus(IZTGChartSessionStatus *listener) = 0;
    virtual void unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener) = 0;
    virtual ZTGChartSessionStatus getChartSessionStatus() = 0;
    /// The login's ZTGUserKind, 0 before login.
    virtual int getUserKind() = 0;
    /// The user name of the current login, or null.
    virtual const char *getUserName() = 0;
    virtual IZTGCommissionsProvider *getCommissionsProvider() = 0;
    virtual IZTGRolloverProvider *getRolloverProvider() = 0;
    /// Logs out when needed, stops telling the status listeners, waits for every job of
    /// the session (not the calling thread's own) and takes the connection machinery
    /// apart. The session stays valid until its last release.
    virtual void shutdown() = 0;

protected:
    IZTGSession();
};

class ZTG_API IZTGSessionPrivate : public IZTGSession
{
public:
    IZTGSessionPrivate();
    IZTGSessionPrivate(const IZTGSessionPrivate &);
    IZTGSessionPrivate(IZTGSessionPrivate &&);
    IZTGSessionPrivate &operator=(const IZTGSessionPrivate &);
    IZTGSessionPrivate &operator=(IZTGSessionPrivate &&);
    ~IZTGSessionPrivate() override;

    /// The trading connection's session id, or null.
    virtual const char *getSessionID() = 0;
    virtual IZTGPipCostCalculator *getPipCostCalculator() = 0;
    /// Made on the first call of a login and kept by the session until the login ends;
    /// later calls of the login return the same object. Like every getter it takes a
    /// reference for the caller, who releases it, so it stays valid after the login ends.
    virtual IZTGInstrumentInfoProvider *getInstrumentInfoProvider() = 0;
};

class ZTG_API IZTGDealerSession : public IZTGSessionPrivate
{
public:
    IZTGDealerSession(const IZTGDealerSession &);
    IZTGDealerSession(IZTGDealerSession &&);
    IZTGDealerSession &operator=(const IZTGDealerSession &);
    IZTGDealerSession &operator=(IZTGDealerSession &&);
    ~IZTGDealerSession() override;

    /// Always null.
    virtual IZTGTableManager *getDealerTableManager() = 0;
    /// As IZTGSession::getRequestFactory.
    virtual IZTGRequestFactory *getDealerRequestFactory() = 0;
    /// Always null.
    virtual IZTGPermissionChecker *getPermissionCheckerByAccountID(const char *accountID) = 0;
    /// A new checker over the account's own table manager, or null.
    virtual IZTGPermissionChecker *getPermissionCheckerByAccount(IZTGAccountRow *account) = 0;
    /// Always null.
    virtual IZTGTradingSettingsProvider *getTradingSettingsProviderByAccountID(const char *accountID) = 0;
    /// A new provider over the account's own table manager, or null.
    virtual IZTGTradingSettingsProvider *getTradingSettingsProviderByAccount(IZTGAccountRow *account) = 0;

protected:
    IZTGDealerSession();
};
