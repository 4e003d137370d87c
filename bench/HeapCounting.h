#pragma once
// Heap bytes counted by the benchmark program that includes this header (once, in its
// one source file): its operator new adds what each allocation requested, and what
// malloc reserved for it, while g_counting is set.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long long> g_requestedBytes{0};
std::atomic<long long> g_reservedBytes{0};

} // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed)) {
        g_requestedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
        g_reservedBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    }
    return block;
}

// The operator new above takes its blocks from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop
