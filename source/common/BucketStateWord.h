#pragma once
// The state word of a ConcurrentHashMap bucket: inline count, slot flags, overflow flag and
// change counter (the layout is the map's). Written only under the bucket's hold, and read
// there as a plain word; a lookup may also peek at it before taking the hold, to start
// fetching what the bucket will need, and must then trust nothing it read.
#include <atomic>
#include <cstdint>

namespace ztg {

class BucketStateWord
{
public:
    operator uint32_t() const noexcept { return m_word.load(std::memory_order_relaxed); }
    BucketStateWord &operator=(uint32_t word) noexcept
    {
        m_word.store(word, std::memory_order_relaxed);
        return *this;
    }
    // One writer (the holder): a load and a store, no locked instruction.
    BucketStateWord &operator+=(uint32_t step) noexcept { return *this = *this + step; }
    BucketStateWord &operator|=(uint32_t bits) noexcept { return *this = *this | bits; }

    /// A look without the hold: a hint only.
    uint32_t peek() const noexcept { return *this; }

private:
    std::atomic<uint32_t> m_word{0};
};

} // namespace ztg
