#include "calculators/margin/LadderLevels.h"

#include <algorithm>

namespace ztg {

LadderLevelCollection::LadderLevelCollection(std::vector<LadderLevel> levels) : m_levels(std::move(levels))
{
    // In text order a lower threshold after a higher one would make a negative slice.
    std::stable_sort(m_levels.begin(), m_levels.end(),
                     [](const LadderLevel &a, const LadderLevel &b) { return a.threshold < b.threshold; });
}

} // namespace ztg
