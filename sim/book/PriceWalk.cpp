#include "book/PriceWalk.h"

namespace ztg::sim {

int PriceWalk::nextStep()
{
    // splitmix64: a full-period generator whose output is well mixed even for small seeds.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<int>(z % 7) - 3;
}

} // namespace ztg::sim
