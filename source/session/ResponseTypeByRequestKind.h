#pragma once
// The type of the response that answers a command, by the command's code: the table
// every response object is typed from. Pure function over a constant table; any thread.
#include "IZTGResponse.h"

namespace ztg {

/// The response type of commandCode's answer; -1 (kResponseTypeUnknown) for a code
/// without one.
ZTGResponseType getResponseTypeByRequestKind(int commandCode);

} // namespace ztg
