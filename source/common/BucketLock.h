#pragma once
// The lock of one ConcurrentHashMap bucket: a spin lock that its owning thread may take
// again (each take needs its release), with a second bit that holds writers off.
//
// Lock word: bit 0 held; bit 1 writers blocked (set by the table lock, and together with
// bit 0 by a growth or a destruction); bits 2-31 a version that every last release moves
// on. A find that holds nothing reads the word (version), reads the bucket, and trusts
// what it read only when the word is still the same and was not held (unchangedSince).
// Holds:
//  - read: waits only for bit 0 (another thread's hold);
//  - write: also waits while bit 1 is set, even on the thread that holds bit 0;
//  - whole: what a growth takes on every bucket (bits 0 and 1).
// Readers and writers exclude each other alike: a hold is exclusive except for re-entry.
// The try operations never wait; the caller yields and tries again, so a thread that holds
// a bucket must never wait for a thread that waits on that bucket.
//
// Fields: word is changed by compare-and-swap, atomic add/and/or, or, by a holder that took
// it while bit 1 was clear, a plain release store (no other thread changes the word during
// such a hold: takes and the table lock's step wait for bit 0, and bit 1 is cleared only
// where it was set); owner is written only by the holder (relaxed: a thread reads its own
// id back only while it holds the bucket); recursion and soleChanger are read and written
// only by the holder, under the hold. The version wraps after 2^30 releases of one bucket.
#include <atomic>
#include <cstdint>

namespace ztg {

class BucketLock
{
public:
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kWritersBlocked = 2;
    static constexpr uint32_t kVersionStep = 4;

    /// The word as a find without a hold first reads it; held (bit 0) means "take the hold".
    uint32_t version() const noexcept { return m_word.load(std::memory_order_acquire); }
    static bool isHeld(uint32_t word) noexcept { return (word & kHeld) != 0; }
    /// True when no hold was released (or taken) since version () gave seen: what the find
    /// read in between was then written before seen and is whole.
    bool unchangedSince(uint32_t seen) const noexcept
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        return m_word.load(std::memory_order_relaxed) == seen;
    }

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
                                             std::memory_order_relaxed)) {
                if ((word & kHeld) != 0)
                    m_soleChanger = false; // our own hold now ends with bit 1 set
                return true;
            }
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
                // The holder's stores to the bucket come after the taken word for a find
                // that reads without a hold (see unchangedSince).
                std::atomic_thread_fence(std::memory_order_release);
                m_owner.store(me, std::memory_order_relaxed);
                m_recursion = 1;
                m_soleChanger = ((word | takeBits) & kWritersBlocked) == 0;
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

    // The last release clears the hold's bits and moves the version on.
    void releaseBits(uint32_t me, uint32_t bits) noexcept
    {
        if (m_recursion > 1) {
            --m_recursion;
            return;
        }
        m_recursion = 0;
        m_owner.store(0, std::memory_order_relaxed);
        uint32_t word = m_word.load(std::memory_order_relaxed);
        if (m_soleChanger && bits == kHeld) {
            m_word.store(word - kHeld + kVersionStep, std::memory_order_release);
            return;
        }
        while (!m_word.compare_exchange_weak(word, (word & ~bits) + kVersionStep, std::memory_order_release,
                                             std::memory_order_relaxed)) {
        }
    }

    std::atomic<uint32_t> m_word{0};
    std::atomic<uint32_t> m_owner{0};
    uint32_t m_recursion = 0;
    bool m_soleChanger = false; // no other thread changes the word until this hold ends
};

} // namespace ztg
