#pragma once
// What a login's tables and their processors use of the session that owns their table
// manager (ICommonTableManager::getSession): the internal request sender, the response
// listeners, the session's status, server time and user name, the closed-trade history
// size, the login's trade desk and the trading settings of its login rules.
//
// Ownership: the session outlives its table manager, so the manager hands out a plain
// pointer. getTradeDesk takes a reference for the caller; subscribeResponse takes one on
// the listener until unsubscribeResponse.
// Threads: any thread. Response listeners are called on the receive thread on a snapshot
// of the list, so a listener may unsubscribe itself from inside its own callback.
#include "IZTGResponseListener.h"
#include "ZTGTypes.h"
#include "protocols/desk/TradeDesk.h"

class IZTGAccountRow;
class IZTGTradingSettingsProvider;
class IZTGRequest;
class IZTGCommissionsProvider;

namespace ztg {

class TableSession
{
public:
    /// Sends the request with no status check and no time-out; nothing is sent before the
    /// login's protocol is chosen or after it ends. The caller keeps its reference.
    virtual void sendInternalRequest(IZTGRequest *request) = 0;
    /// Sends a table's load request as sendInternalRequest does, with the session's
    /// request time-out when one is set: the response listeners then hear its expiry as a
    /// failure of the request's own id. forgetLoadRequest ends that time-out.
    virtual void sendLoadRequest(IZTGRequest *request) { sendInternalRequest(request); }
    virtual void forgetLoadRequest(IZTGRequest *) {}
    virtual void subscribeResponse(IZTGResponseListener *listener) = 0;
    virtual void unsubscribeResponse(IZTGResponseListener *listener) = 0;
    /// The tables start no refresh while it is Disconnecting.
    virtual ZTGSessionStatus getSessionStatus() = 0;
    /// The server's time as an OLE date, 0 when the session has none.
    virtual DATE getServerTime() = 0;
    /// The login's user name, or null while there is no login.
    virtual const char *getUserName() = 0;
    /// The process-wide closed-trade history size (-1: no limit).
    virtual int getClosedHistorySize() = 0;
    /// The login's trade desk with a reference for the caller, or null before it exists.
    virtual TradeDesk *getTradeDesk() = 0;
    /// The accounts table has replaced the account row old (null when there was none) by
    /// row, on the table's writing thread, once its figures and events are done: the
    /// hook of the login's profile refresh. Neither row is kept past the call.
    virtual void onAccountRowReplaced(IZTGAccountRow * /*row*/, IZTGAccountRow * /*old*/) {}
    /// The session's commissions with a reference for the caller, or null.
    virtual IZTGCommissionsProvider *getCommissionsProvider() { return nullptr; }
    /// The trading settings the login's rules hold (IZTGLoginRules::getTradingSettingsProvider)
    /// with a reference for the caller, or null before login.
    virtual IZTGTradingSettingsProvider *getLoginTradingSettings() { return nullptr; }

protected:
    ~TableSession() = default;
};

} // namespace ztg
