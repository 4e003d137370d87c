#pragma once
// MarginDescriptor: the margin data of one offer for one leverage profile: the ladder,
// the two margins per unit of amount (Margin1, Margin2 of the accounts-properties
// record), the instrument's base unit size and whether it is of type 1.
// Immutable once made; shared (std::shared_ptr) between the provider's caller and the
// calculator for one call. Threads: any, read-only.
#include "calculators/margin/LadderLevels.h"

#include <cstdint>
#include <memory>

namespace ztg {

struct MarginDescriptor
{
    std::shared_ptr<const LadderLevelCollection> ladder;
    double marginRate = 0.0;
    double secondMarginRate = 0.0;
    int32_t baseUnitSize = 0;
    bool forex = false;

    bool hasNoLadderLevels() const noexcept { return !ladder || ladder->isEmpty(); }
    int ladderLevelCount() const noexcept { return ladder ? ladder->size() : 0; }
};

} // namespace ztg
