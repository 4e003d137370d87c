/*
 * Cuts an amount at ladder thresholds; start picks the level and nextChunk advances through the
 * rest.
 */
#include "calculators/margin/LadderWalker.h"

namespace ztg {

void LadderWalker::start(int64_t position)
{
    m_position = position;
    m_index = 0;
    while (m_index < m_levels.size() - 1 && m_levels.get(m_index + 1).threshold <= position)
        ++m_index;
}

int64_t LadderWalker::nextChunk(int64_t remaining, double &coefficient)
{
    coefficient = m_levels.get(m_index).coefficient;
    int64_t chunk = remaining;
    if (m_index < m_levels.size() - 1) {
        const int64_t room = m_levels.get(m_index + 1).threshold - m_position;
        // Filling a level exactly moves on, matching the <= in start. Equal thresholds give a
        // chunk of 0, but the index still advances.
        if (remaining >= room) {
            chunk = room;
            ++m_index;
        }
    }
    m_position += chunk;
    return chunk;
}

} // namespace ztg
