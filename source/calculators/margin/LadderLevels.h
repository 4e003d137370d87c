#pragma once
// The levels of a margin ladder: from its threshold (a position in units of trade amount)
// on, each slice of a position is charged at the level's coefficient. A collection is
// kept sorted by threshold (equal thresholds in text order), so that every slice a walk
// takes is of positive size.
//
// Ownership: plain values, shared read-only once parsed. Threads: any, read-only.
#include <cstdint>
#include <vector>

namespace ztg {

struct LadderLevel
{
    int32_t threshold = 0;
    double coefficient = 0.0;
};

class LadderLevelCollection
{
public:
    LadderLevelCollection() = default;
    /// Sorts the levels by threshold, stably.
    explicit LadderLevelCollection(std::vector<LadderLevel> levels);

    /// The level at index; index must lie in 0 to size() - 1.
    const LadderLevel &get(int index) const { return m_levels[static_cast<std::size_t>(index)]; }
    int size() const noexcept { return static_cast<int>(m_levels.size()); }
    bool isEmpty() const noexcept { return m_levels.empty(); }

private:
    std::vector<LadderLevel> m_levels;
};

} // namespace ztg
