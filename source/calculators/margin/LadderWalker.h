#pragma once
// LadderWalker: climbs a ladder from a position. Each chunk is the part of the remaining
// amount that lies in the current level; a walk takes at most one chunk per level. The
// first level applies from position 0 whatever its threshold says.
// The descriptor must have at least one ladder level and outlive the walker.
#include "calculators/margin/MarginDescriptor.h"

#include <cstdint>

namespace ztg {

class LadderWalker
{
public:
    explicit LadderWalker(const LadderLevelCollection &levels) noexcept : m_levels(levels) {}

    /// The walker at position: on the last level whose threshold is at most position.
    void start(int64_t position);
    /// The chunk of remaining that the current level holds, with its coefficient; moves
    /// past it.
    int64_t nextChunk(int64_t remaining, double &coefficient);
    double currentCoefficient() const { return m_levels.get(m_index).coefficient; }

private:
    const LadderLevelCollection &m_levels;
    int64_t m_position = 0;
    int m_index = 0;
};

} // namespace ztg
