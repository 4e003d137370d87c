#pragma once
// ProgressiveMarginLevels: the amount ranges of a ladder with the margin of one amount in
// each, as the host reads them (IZTGProgressiveMarginLevels). A ladder text is pairs
// "threshold:coefficient" separated by "|" ("0:1|100000:1.5"); the levels follow the
// thresholds in ascending order (a stable sort, so a text out of order cannot make a
// range run backwards). A level runs from its threshold + 1 to the next one's threshold;
// the last is open (-1).
//
// Ownership: born with one reference. Threads: filled by its maker before it is handed
// out, then only read.
#include "IZTGProgressiveMarginLevels.h"
#include "common/ThreadSafeAddRef.h"

#include <string>
#include <vector>

namespace ztg {

class ProgressiveMarginLevels final : public TThreadSafeAddRefImpl<IZTGProgressiveMarginLevels>
{
public:
    int getLevelFrom(int index) override { return inside(index) ? m_levels[index].from : 0; }
    int getLevelTo(int index) override { return inside(index) ? m_levels[index].to : -1; }
    double getLevelMargin(int index) override { return inside(index) ? m_levels[index].margin : 0.0; }
    int size() override { return static_cast<int>(m_levels.size()); }

    /// A level from threshold (divided by 1000, truncated, when inThousands) at
    /// coefficient × multiplier; the previous level ends at the threshold.
    void appendLevel(int threshold, double coefficient, double multiplier, bool inThousands);
    /// Every level of a ladder text, in threshold order.
    void appendLadder(const std::string &ladder, double multiplier, bool inThousands);

private:
    struct Level
    {
        int from;
        int to;
        double margin;
    };
    ~ProgressiveMarginLevels() override = default;
    bool inside(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_levels.size(); }

    std::vector<Level> m_levels;
};

} // namespace ztg
