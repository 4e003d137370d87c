#pragma once
// What the request factories ask of the session that owns them: its chart connection's
// mode and status, the login's trade desk, whether a request id is already waiting for
// its answer, and the server's time. The session object implements it; tests stand in for it.
//
// Ownership: getTradeDesk takes a reference for the caller.
// Threads: any thread; the factories call it from host threads while the session lives
// (callers reach the factories through the session's forwarding factory, which keeps the
// session alive for the call).
#include "IZTGSessionStatus.h"
#include "protocols/desk/ServerClock.h"
#include "protocols/desk/TradeDesk.h"

namespace ztg {

class RequestFactorySession : public ServerClock
{
public:
    /// 0 without a chart connection, 1 when it is part of the login, 2 when it reports
    /// its own status (IZTGSession::getChartSessionMode).
    virtual int getChartSessionMode() = 0;
    virtual ZTGChartSessionStatus getChartSessionStatus() = 0;
    /// The login's trade desk with a reference for the caller, or null before it exists.
    virtual TradeDesk *getTradeDesk() = 0;
    /// Whether a request with exactly this id has been sent and not answered yet.
    virtual bool isRequestPending(const char *requestId) = 0;

protected:
    ~RequestFactorySession() = default;
};

} // namespace ztg
