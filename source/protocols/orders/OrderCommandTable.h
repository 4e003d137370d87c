#pragma once
// The command tables of the order request factories: for each command name the host may
// write under "Command", its QEL command code and the builders that make its request.
// The factories find a row by name (without regard to letter case) and call its builders
// through the row only, so a new command or builder is one new row.
// Constant data; any thread.
#include "common/Ref.h"
#include "protocols/requests/CommandRequest.h"

#include <span>

namespace ztg {

class OrderRequestFactory;
struct OrderCommand;

/// Builds the request of a command from the factory's value map: the new request with
/// its reference, or null with the factory's last error saying why (the factory fills in
/// a generic text when a builder leaves none). contingencyType is the command's
/// contingency type, already checked to be in range; special builders run before it is
/// known and get 0 (they read ContingencyGroupType themselves). Builders run on the
/// factory's thread, inside OrderRequestFactory::createRequest, with the trade desk taken.
using OrderBuilder = Ref<CommandRequest> (*)(OrderRequestFactory &factory, const OrderCommand &command,
                                             int contingencyType);

struct OrderCommand
{
    /// The command name as written in the table; also the rules key of rules commands.
    const char *name;
    int code;
    /// Tried before anything else (trading logins only); a null result goes on with the
    /// common path, keeping the special builder's text unless a later step replaces it.
    OrderBuilder special;
    /// The builder of a map without child maps; null for a command that has none.
    OrderBuilder build;
};

/// The commands of OrderRequestFactory (trading logins) and DealerOrderRequestFactory.
std::span<const OrderCommand> traderOrderCommands();
std::span<const OrderCommand> dealerOrderCommands();

/// The first row whose name equals name without regard to letter case; null for none or
/// a null name.
const OrderCommand *findOrderCommand(std::span<const OrderCommand> table, const char *name);

} // namespace ztg
