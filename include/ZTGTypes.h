#pragma once
// Plain types and enumerations shared by the exported interfaces.
#include <cstdint>

/// OLE automation date: days since 1899-12-30, the fraction is the time of day.
typedef double DATE;

#ifndef _SYSTEMTIME_DEFINED
#define _SYSTEMTIME_DEFINED
/// Calendar time broken into fields, as the interfaces exchange it.
struct SYSTEMTIME
{
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
#endif

/// -1 where no table applies.
enum ZTGTableType : int
{
    Offers = 0,
    Accounts = 1,
    Orders = 2,
    Trades = 3,
    ClosedTrades = 4,
    Messages = 5,
    Summary = 6
};

enum ZTGTableStatus
{
    Initial = 0,
    Refreshing = 1,
    Refreshed = 2,
    Failed = 3
};

enum ZTGSessionStatus
{
    Disconnected = 0,
    Connecting = 1,
    TradingSessionRequested = 2,
    Connected = 3,
    Reconnecting = 4,
    Disconnecting = 5,
    SessionLost = 6,
    PriceSessionReconnecting = 7,
    ConnectedWithNeedToChangePassword = 8,
    ChartSessionReconnecting = 9
};

enum ZTGUserKind
{
    UserUndefined = 0,
    UserTrader = 20,
    UserCustomer = 22,
    UserDealer = 24,
    UserAdmin = 26
};

/// Whether a session keeps the in-memory tables of its logins (IZTGSession::useTableManager).
enum ZTGTableManagerMode
{
    No = 0,
    Yes = 1
};

/// The load status of the tables a table manager follows (IZTGTableManager::getStatus).
enum ZTGTableManagerStatus
{
    TablesLoading = 0,
    TablesLoaded = 1,
    TablesLoadFailed = 2
};
