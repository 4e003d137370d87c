#pragma once
// Heap blocks of the sizes the allocator's own per-thread cache skips (past about 1 KiB),
// kept by the thread that frees them for its next allocation of the same size class: a
// decoded message's one block is such a size, and the allocator's path for it takes a
// few hundred instructions a message.
// A block's size is rounded up to its class: the heap's own rounding (its size word and
// 16-byte steps), so that a class spends nothing the heap would not; roomWithin tells a
// caller that sizes its block from a bound the largest class within it. Blocks past
// kMostBytes are plain heap blocks.
// Each thread keeps at most kKeptBlocks blocks (kMostBytes each at the most), in its own
// cache: no other thread touches it, and a block freed on another thread than its
// allocator's is kept by the freeing one, as any heap block may be. A thread's kept blocks
// are freed when it ends; a block freed after that goes back to the heap.
// Under AddressSanitizer and ThreadSanitizer nothing is kept (kKeeps is false), so that
// they see every free; the classes stay the same.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZTG_BLOCK_CACHE_KEEPS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZTG_BLOCK_CACHE_KEEPS 0
#endif
#endif
#ifndef ZTG_BLOCK_CACHE_KEEPS
#define ZTG_BLOCK_CACHE_KEEPS 1
#endif

namespace ztg::transport {

struct CachedBlock
{
    void *memory;
    size_t bytes; // as rounded to its class: what give takes back
};

class BlockCache
{
public:
    static constexpr bool kKeeps = ZTG_BLOCK_CACHE_KEEPS;
    /// Requests up to this size are the allocator's own cache's (glibc's tcache).
    static constexpr size_t kAllocatorCachedBytes = 1032;
    static constexpr size_t kMostBytes = 8184;
    static constexpr size_t kKeptBlocks = 4;

    /// A block of at least bytes: a kept one of its class when there is one.
    static CachedBlock take(size_t bytes);
    /// Frees a block from take (bytes as take gave them), or keeps it.
    static void give(void *memory, size_t bytes) noexcept;
    /// The most a block may take within bound bytes and be no larger: bound, or less
    /// when its class would be larger.
    static constexpr size_t roomWithin(size_t bound)
    {
        if (!served(bound))
            return bound;
        const size_t rounded = (bound + kHeapWordBytes) / kClassStep * kClassStep - kHeapWordBytes;
        return rounded > kAllocatorCachedBytes ? rounded : kAllocatorCachedBytes;
    }
    /// The size take gives a block of bytes.
    static constexpr size_t classBytes(size_t bytes)
    {
        if (!served(bytes))
            return bytes;
        return (bytes + kHeapWordBytes + kClassStep - 1) / kClassStep * kClassStep - kHeapWordBytes;
    }
    /// Frees the calling thread's kept blocks (for a count of what a thread's heap holds).
    static void emptyThisThread() noexcept;
    /// How many blocks the calling thread keeps.
    static size_t keptOnThisThread() noexcept;

private:
    // A class's blocks end, with the heap's size word in front, on a multiple of the step.
    static constexpr size_t kClassStep = 16;
    static constexpr size_t kHeapWordBytes = 8;
    static constexpr bool served(size_t bytes) { return bytes > kAllocatorCachedBytes && bytes <= kMostBytes; }
};

} // namespace ztg::transport
