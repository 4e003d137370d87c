#pragma once
// Status listeners a host subscribes to a session.
//  - IZTGSessionStatus hears every change of the session's ZTGSessionStatus and every
//    failed login (onLoginFailed comes before the Disconnected that ends the login).
//  - IZTGChartSessionStatus hears the chart connection's own status, and only in chart
//    session mode 2 (IZTGSession::setChartSessionMode); in the other modes the chart
//    connection is part of the login and is reported through ZTGSessionStatus.
//
// Threads: callbacks come on the library's login and logout job threads and on the
// transport's threads, never under a lock of the library, so a callback may call back
// into the session: subscribe or unsubscribe, choose the trading session, log out, or
// release its last reference to the session. Two changes made on different threads may
// arrive in either order. The session holds one reference on each subscribed listener;
// a listener removed during a notification still receives that notification. The text
// passed to onLoginFailed is valid only during the call. Callbacks must not throw.
#include "IAddRef.h"
#include "ZTGTypes.h"

/// Status of the chart connection (values as the interfaces exchange them).
enum class ZTGChartSessionStatus : int32_t
{
    Disconnected = 0,
    Connecting = 1,
    Connected = 3,
    Reconnecting = 4,
    Disconnecting = 5
};

class ZTG_API IZTGSessionStatus : public IAddRef
{
public:
    IZTGSessionStatus(const IZTGSessionStatus &);
    IZTGSessionStatus(IZTGSessionStatus &&);
    IZTGSessionStatus &operator=(const IZTGSessionStatus &);
    IZTGSessionStatus &operator=(IZTGSessionStatus &&);
    ~IZTGSessionStatus() override;

    /// The session's status has become status. On TradingSessionRequested the host chooses
    /// the trading session (IZTGSession::setTradingSession) inside this call.
    virtual void onSessionStatusChanged(ZTGSessionStatus status) = 0;
    /// A login failed with this text; Disconnected follows.
    virtual void onLoginFailed(const char *error) = 0;

protected:
    IZTGSessionStatus();
};

class ZTG_API IZTGChartSessionStatus : public IAddRef
{
public:
    IZTGChartSessionStatus(const IZTGChartSessionStatus &);
    IZTGChartSessionStatus(IZTGChartSessionStatus &&);
    IZTGChartSessionStatus &operator=(const IZTGChartSessionStatus &);
    IZTGChartSessionStatus &operator=(IZTGChartSessionStatus &&);
    ~IZTGChartSessionStatus() override;

    virtual void onChartSessionStatusChanged(ZTGChartSessionStatus status) = 0;
    /// The chart connection's login failed with this text.
    virtual void onChartSessionLoginFailed(const char *error) = 0;

protected:
    IZTGChartSessionStatus();
};
