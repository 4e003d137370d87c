#pragma once
// The option that makes a price-feed or chart connection join an open trading session.
#include <string>

namespace ztg {

/// "SID=" followed by sessionId.
inline std::string makeSidParameter(const std::string &sessionId) { return "SID=" + sessionId; }

} // namespace ztg
