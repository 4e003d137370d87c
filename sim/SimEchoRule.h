#pragma once
// A rule that answers every QEL request with a copy of itself as a QEL response: the
// same fields and size both ways, for round trips and ordering checks.
#include "SimRule.h"

namespace ztg::sim {

SimRule echoRule();

} // namespace ztg::sim
