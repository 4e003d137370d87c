#pragma once
// The seeded random walk of the price ticker: the same seed gives the same steps on every
// machine (its own generator, no library distribution). Not thread-safe: the book's lock
// guards it.
#include <cstdint>

namespace ztg::sim {

class PriceWalk
{
public:
    explicit PriceWalk(std::uint64_t seed) : m_state(seed) {}

    /// The next step, in tenths of a pip, from -3 to 3.
    int nextStep();

private:
    std::uint64_t m_state;
};

} // namespace ztg::sim
