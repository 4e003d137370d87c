#pragma once
// System properties as (name, value) pairs in the server's order, duplicates allowed: what
// the XML protocols read from a properties document before the trade desk's store takes
// them over.
#include <string>
#include <utility>
#include <vector>

namespace ztg {

using SystemPropertyPairs = std::vector<std::pair<std::string, std::string>>;

} // namespace ztg
