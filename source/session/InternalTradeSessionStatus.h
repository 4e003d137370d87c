#pragma once
// The communicator's internal statuses of its three connections (trading, price feed,
// chart). They decide which of several concurrent events (login job, price and chart
// jobs, transport callbacks, logout) finishes or abandons a login; the host never sees
// them. Values are stored as unsigned 32-bit numbers.
#include <cstdint>

namespace ztg {

enum InternalTradeSessionStatus : uint32_t
{
    InternalDisconnected = 0,
    InternalConnected = 1,
    InternalConnecting = 2,
    InternalDisconnecting = 3,
    /// Price feed and chart only: their login failed.
    InternalLoginFailed = 4,
    /// Trading connection open, the set-up after login still running.
    InternalConnectedProcessing = 5
};

/// A trading status at which the login has ended or is being ended (logout, loss,
/// failure): nothing new may start for it.
inline bool tradingGone(uint32_t status)
{
    return status == InternalDisconnected || status == InternalDisconnecting || status == InternalLoginFailed;
}

} // namespace ztg
