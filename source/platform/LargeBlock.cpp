/*
 * Takes blocks below 2 MiB from malloc and larger ones from aligned_alloc, so free() can release
 * either kind.
 */
#include "platform/LargeBlock.h"

#include <cstdlib>
#include <sys/mman.h>

namespace ztg::platform {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void *allocateLargeBlock(std::size_t size) noexcept
{
    if (size < kHugePage)
        return std::malloc(size);
    // Rounded up to a multiple of the alignment, as aligned_alloc expects: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void *block = std::aligned_alloc(kHugePage, rounded);
    if (block)
        ::madvise(block, rounded, MADV_HUGEPAGE); // advice only: without it the block still works
    return block;
}

void freeLargeBlock(void *block) noexcept
{
    std::free(block);
}

} // namespace ztg::platform
