/*
 * Tells whether a login of a given user kind is barred from sending a request, by looking its
 * command code up in the refused list.
 */
#include "session/CustomerRefusedCommands.h"

#include "ZTGTypes.h"
#include "protocols/requests/CommandRequest.h"

#include <algorithm>

namespace ztg {

bool isRefusedForUserKind(int userKind, IZTGRequest *request)
{
    if (userKind != UserCustomer)
        return false;
    const CommandRequest *command = asCommand(request);
    // A request that is not a command gives null here and is never refused.
    return command && std::ranges::find(kCustomerRefusedCommandCodes, command->getCommandCode()) !=
                          std::end(kCustomerRefusedCommandCodes);
}

} // namespace ztg
