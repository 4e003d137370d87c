/*
 * Turns ascending ladder thresholds into adjoining amount ranges, each append fixing the end of
 * the range before it.
 */
#include "calculators/margin/ProgressiveMarginLevels.h"

#include <limits>

namespace ztg {

void ProgressiveMarginLevels::appendLevel(const LadderLevel &level, double multiplier, bool inThousands)
{
    // Thresholds 0, 100 and 500 become 1 to 100, 101 to 500 and 501 to -1; in thousands, 1500
    // truncates to 1.
    const int32_t threshold = inThousands ? level.threshold / 1000 : level.threshold;
    if (!m_levels.empty())
        m_levels.back().to = threshold;
    // The largest threshold has no next amount: its level starts where it stands.
    const int32_t from = threshold < std::numeric_limits<int32_t>::max() ? threshold + 1 : threshold;
    m_levels.push_back({from, -1, level.coefficient * multiplier});
}

// Null for an index out of range, which the getters turn into 0, distinct from the -1 of an open
// end.
const ProgressiveMarginLevels::Level *ProgressiveMarginLevels::levelAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_levels.size()))
        return nullptr;
    return &m_levels[static_cast<std::size_t>(index)];
}

int ProgressiveMarginLevels::getLevelFrom(int index)
{
    const Level *level = levelAt(index);
    return level ? level->from : 0;
}

int ProgressiveMarginLevels::getLevelTo(int index)
{
    const Level *level = levelAt(index);
    return level ? level->to : 0;
}

double ProgressiveMarginLevels::getLevelMargin(int index)
{
    const Level *level = levelAt(index);
    return level ? level->margin : 0.0;
}

} // namespace ztg
