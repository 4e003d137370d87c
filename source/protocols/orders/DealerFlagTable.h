#pragma once
// The flags of the dealer "Set" commands: after the rules have set them, each present
// flag is sent again, at the end, as "Y" or "N" under its wire parameter.
// Constant data; any thread.
#include <span>

namespace ztg {

struct DealerFlag
{
    /// The request-parameter id of the host's value.
    int id;
    /// The QEL wire parameter it is sent under.
    int wireId;
};

struct DealerFlagCommand
{
    const char *command;
    std::span<const DealerFlag> flags;
};

/// The row of the command (names compared without regard to letter case), or null.
const DealerFlagCommand *findDealerFlagCommand(const char *command);

} // namespace ztg
