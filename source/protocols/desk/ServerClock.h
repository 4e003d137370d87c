#pragma once
// ServerClock: the trading server's time as the session keeps it, read by the factories
// to stamp what they build (the mail request's time). Any thread; the session owns it.
#include "ZTGTypes.h"

namespace ztg {

class ServerClock
{
public:
    /// The server's current time (DATE), 0 before the login has learnt it.
    virtual DATE getServerTime() = 0;

protected:
    ~ServerClock() = default;
};

} // namespace ztg
