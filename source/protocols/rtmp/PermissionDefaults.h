#pragma once
// The permission properties that the XML protocols' servers may leave out: "DP_<code>"
// for the dealer's commands, then "TP_<code>" and "CP_<code>" (trader, customer) for the
// first twenty of them. The permission checker reads them by the user kind's prefix.
// Pure function over a constant table: any thread.
#include "protocols/desk/SystemPropertyPairs.h"

#include <span>

namespace ztg {

class TradeDesk;

struct DealerPermissionDefault
{
    int commandCode;
    bool allowed; // the "DP_" default: "Y" or "N"
};

/// The codes in the order they are added; repeated codes add nothing the second time.
std::span<const DealerPermissionDefault> dealerPermissionDefaults();
/// How many of the first codes also get "TP_" and "CP_" defaults ("N").
inline constexpr std::size_t kTraderAndCustomerPermissionCodes = 20;

/// Appends every default property whose name (compared exactly) the pairs lack.
void addDefaultPermissionProperties(SystemPropertyPairs &properties);

/// Replaces the trade desk's properties with properties and their permission defaults.
/// False when the trade desk keeps no properties.
bool installXmlSystemProperties(TradeDesk &tradeDesk, SystemPropertyPairs properties);

} // namespace ztg
