#include "transport/BlockCache.h"

#include <memory>
#include <utility>

namespace ztg::transport {
namespace {

/// A thread's kept blocks: plain data that outlives the thread's other objects, so that a
/// block freed by a later destructor of the ending thread still finds it (closed by then).
struct KeptBlocks
{
    CachedBlock blocks[BlockCache::kKeptBlocks];
    size_t count;
    size_t nextEvicted; // when full, the slot whose block gives way to a new one
    bool armed;         // the thread's closer is registered
    bool closed;        // the thread is ending: blocks go back to the heap
};

thread_local KeptBlocks t_kept{};

void freeBlock(const CachedBlock &block) noexcept { std::allocator<char>().deallocate(static_cast<char *>(block.memory), block.bytes); }

void freeKept() noexcept
{
    for (size_t i = 0; i < t_kept.count; ++i)
        freeBlock(t_kept.blocks[i]);
    t_kept.count = 0;
}

/// Frees a thread's kept blocks when it ends, and keeps later ones from being kept.
struct Closer
{
    void arm() noexcept { t_kept.armed = true; }
    ~Closer()
    {
        freeKept();
        t_kept.closed = true;
    }
};

thread_local Closer t_closer;

} // namespace

CachedBlock BlockCache::take(size_t bytes)
{
    bytes = classBytes(bytes);
    if constexpr (kKeeps) {
        KeptBlocks &kept = t_kept;
        for (size_t i = 0; i < kept.count; ++i)
            if (kept.blocks[i].bytes == bytes) {
                const CachedBlock block = kept.blocks[i];
                kept.blocks[i] = kept.blocks[--kept.count];
                return block;
            }
    }
    return {std::allocator<char>().allocate(bytes), bytes};
}

void BlockCache::give(void *memory, size_t bytes) noexcept
{
    const CachedBlock block{memory, bytes};
    if constexpr (kKeeps) {
        KeptBlocks &kept = t_kept;
        if (served(bytes) && !kept.closed) {
            if (!kept.armed) [[unlikely]]
                t_closer.arm();
            if (kept.count < kKeptBlocks) {
                kept.blocks[kept.count++] = block;
                return;
            }
            // A new block takes the place of a kept one, each slot in turn, so that sizes
            // that stop coming do not hold the cache.
            CachedBlock &evicted = kept.blocks[kept.nextEvicted];
            kept.nextEvicted = (kept.nextEvicted + 1) % kKeptBlocks;
            freeBlock(std::exchange(evicted, block));
            return;
        }
    }
    freeBlock(block);
}

void BlockCache::emptyThisThread() noexcept { freeKept(); }

size_t BlockCache::keptOnThisThread() noexcept { return t_kept.count; }

} // namespace ztg::transport
