#pragma once
// Heap bytes in use by the test program that includes this header (once, in its one source
// file): its operator new and delete keep g_liveBytes, what malloc reserved for each block
// and the word in front of it.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

/// Heap bytes in use by this program: what malloc reserved for each block, and the word
/// in front of it.
std::atomic<long long> g_liveBytes{0};

long long blockCost(void *block) { return static_cast<long long>(malloc_usable_size(block) + sizeof(size_t)); }

} // namespace

void *operator new[](std::size_t size) { return operator new(size); }

void *operator new(std::size_t size)
{
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    g_liveBytes.fetch_add(blockCost(block), std::memory_order_relaxed);
    return block;
}

// The operator new above takes its blocks from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *block) noexcept
{
    if (!block)
        return;
    g_liveBytes.fetch_sub(blockCost(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void *block) noexcept { operator delete(block); }
void operator delete[](void *block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

