#pragma once
// The lock of one ConcurrentHashMap bucket: a spin lock that its owning thread may take
// again (each take needs its release), with a second bit that holds writers off.
//
// Lock word: bit 0 held; bit 1 writers blocked (set by the table lock, and together with
// bit 0 by a growth or a destruction). Holds:
//  - read: waits only for bit 0 (another thread's hold);
//  - write: also waits while bit 1 is set, even on the thread that holds bit 0;
//  - whole: what a growth takes on every bucket (bits 0 and 1).
// Readers and writers exclude each other alike: a hold is exclusive except for re-entry.
// The try operations never wait; the caller yields and tries again, so a thread that holds
// a bucket must never wait for a thread that waits on that bucket.
//
// Fields: word is changed only by compare-and-swap or atomic and/or; owner is written only
// by the holder (relaxed: a thread reads its own id back only while it holds the bucket);
// recursion is read and written only by the holder, under the hold.
#include <atomic>
#include <cstdint>

namespace ztg {

class BucketLock
{
public:
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kWritersBlocked = 2;

    bool tryRead(uint32_t me) noexcept { return tryTake(me, kHeld, kHeld); }
    bool tryWrite(uint32_t me) noexcept { return tryTake(me, kHeld | kWritersBlocked, kHeld); }
    /// The growth's hold: bits 0 and 1 together. Re-entry keeps the earlier hold's bits.
    bool tryWhole(uint32_t me) noexcept { return tryTake(me, kHeld | kWritersBlocked, kHeld | kWritersBlocked); }

    /// Releases one take of a read or write hold; bit 1 stays as it is.
    void release(uint32_t me) noexcept { releaseBits(me, kHeld); }
    /// Releases one take of a whole hold: a re-entered bucket keeps its earlier hold.
    void releaseWhole(uint32_t me) noexcept { releaseBits(me, kHeld | kWritersBlocked); }

    /// The table lock's step on this bucket: sets bit 1 once no other thread holds it.
    bool tryBlockWriters(uint32_t me) noexcept
    {
        uint32_t word = m_word.load(std::memory_order_relaxed);
        for (;;) {
            if ((word & kHeld) != 0 && !heldBy(me))
                return false;
            if (m_word.compare_exchange_weak(word, word | kWritersBlocked, std::memory_order_acquire,
                                             std::memory_order_relaxed))
                return true;
        }
    }

    void unblockWriters() noexcept { m_word.fetch_and(~kWritersBlocked, std::memory_order_release); }

    bool heldBy(uint32_t me) const noexcept { return m_owner.load(std::memory_order_relaxed) == me; }

private:
    // waitBits: the bits that make a fresh take wait; takeBits: the bits a fresh take sets.
    bool tryTake(uint32_t me, uint32_t waitBits, uint32_t takeBits) noexcept
    {
        uint32_t word = m_word.load(std::memory_order_relaxed);
        while ((word & waitBits) == 0) { // a lost swap tries again at once
            if (m_word.compare_exchange_weak(word, word | takeBits, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
                m_owner.store(me, std::memory_order_relaxed);
                m_recursion = 1;
                return true;
            }
        }
        // Re-entry: bit 0 is ours. A reader re-enters whatever bit 1 says; a writer and a
        // growth re-enter only while bit 1 is clear.
        if ((word & kHeld) != 0 && heldBy(me) && ((word & kWritersBlocked) == 0 || waitBits == kHeld)) {
            ++m_recursion;
            return true;
        }
        return false;
    }

    void releaseBits(uint32_t me, uint32_t bits) noexcept
    {
        if (m_recursion > 1) {
            --m_recursion;
            return;
        }
        m_recursion = 0;
        m_owner.store(0, std::memory_order_relaxed);
        m_word.fetch_and(~bits, std::memory_order_release);
    }

    std::atomic<uint32_t> m_word{0};
    std::atomic<uint32_t> m_owner{0};
    uint32_t m_recursion = 0;
};

} // namespace ztg
