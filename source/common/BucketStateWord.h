#pragma once
// The state word of a ConcurrentHashMap bucket: inline count, slot flags, overflow flag and
// change counter (the layout is the map's). Written only under the bucket's hold, and read
// there as a plain word; a find that takes no hold reads it too, and trusts what it read
// only once the bucket's lock word shows that no hold came in between.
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

private:
    std::atomic<uint32_t> m_word{0};
};

} // namespace ztg
