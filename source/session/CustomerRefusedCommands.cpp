#include "session/CustomerRefusedCommands.h"

#include "ZTGTypes.h"
#include "protocols/requests/CommandRequest.h"

#include <algorithm>

namespace ztg {

bool isRefusedForUserKind(int userKind, IZTGRequest *request)
{
    if (userKind != UserCustomer)
        return false;
    const auto *command = dynamic_cast<const CommandRequest *>(request);
    return command && std::ranges::find(kCustomerRefusedCommandCodes, command->getCommandCode()) !=
                          std::end(kCustomerRefusedCommandCodes);
}

} // namespace ztg
