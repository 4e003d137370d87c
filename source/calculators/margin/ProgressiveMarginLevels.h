#pragma once
// ProgressiveMarginLevels: the ladder levels of an instrument as the host sees them, each
// a range of amounts and the margin charged on it; the last level is open (to = -1).
//
// Ownership: born with one reference, for the caller that fills it and hands it out.
// Threads: filled by one thread before it is handed out; read-only afterwards.
#include "IZTGProgressiveMarginLevels.h"
#include "calculators/margin/LadderLevels.h"
#include "common/ThreadSafeAddRef.h"

#include <cstdint>
#include <vector>

namespace ztg {

class ProgressiveMarginLevels final : public TThreadSafeAddRefImpl<IZTGProgressiveMarginLevels>
{
public:
    struct Level
    {
        int32_t from = 0;
        int32_t to = -1;
        double margin = 0.0;
    };

    /// Closes the previous level at the level's threshold (in thousands, truncated, when
    /// inThousands) and opens one from the next amount, of coefficient x multiplier.
    /// Called once per ladder level, in ladder order.
    void appendLevel(const LadderLevel &level, double multiplier, bool inThousands);

    int getLevelFrom(int index) override;
    int getLevelTo(int index) override;
    double getLevelMargin(int index) override;
    int size() override { return static_cast<int>(m_levels.size()); }

private:
    ~ProgressiveMarginLevels() override = default;
    const Level *levelAt(int index) const;

    std::vector<Level> m_levels;
};

} // namespace ztg
