#pragma once
// LadderLevelParser: the ladder text of an accounts-properties record into its levels.
// The text is pairs "threshold:coefficient" separated by '|' ("0:1|100:1.5|500:2").
// Nothing is validated: a segment without ':' lends the next ':' to itself, a number that
// does not parse reads as 0, a threshold outside 32 bits is clamped; reading stops where
// no ':' follows. A null or empty text gives no level.
// Stateless; any thread.
#include "calculators/margin/LadderLevels.h"

#include <memory>

namespace ztg {

class LadderLevelParser
{
public:
    std::shared_ptr<const LadderLevelCollection> parse(const char *text) const;
};

} // namespace ztg
