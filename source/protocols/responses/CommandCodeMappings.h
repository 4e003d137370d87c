#pragma once
// Command codes shared by the session and the protocols' request factories. Pure
// functions over constant tables; any thread.
#include "IZTGResponse.h"
#include "ZTGTypes.h"

namespace ztg {

/// The command code of a table's refresh request: Offers 9, Accounts 5, Orders 8,
/// Trades 10, ClosedTrades 67, Messages 7; -1 for any other value (Summary included).
int getRefreshKindByTableType(int tableType);

/// The response type of commandCode's answer; -1 (kResponseTypeUnknown) for a code
/// without one.
ZTGResponseType getResponseTypeByRequestKind(int commandCode);

} // namespace ztg
