/*
 * Allocates, fills and frees blocks on both sides of the 2 MiB huge page size, checking the
 * alignment of the large ones.
 */
#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using ztg::platform::allocateLargeBlock;
using ztg::platform::freeLargeBlock;

constexpr std::size_t kHugePage = std::size_t{2} << 20;

TEST(LargeBlockTest, BlocksOfEverySizeAreWholeAndLargeOnesStartOnAHugePage)
{
    // One byte under the limit carries no alignment demand, while the limit itself does; the last
    // size is not a whole number of pages.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, kHugePage - 1, kHugePage, kHugePage + 1,
                                   3 * kHugePage + 12345}) {
        SCOPED_TRACE(size);
        void *block = allocateLargeBlock(size);
        ASSERT_NE(block, nullptr);
        if (size >= kHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
        }
        std::memset(block, 0xA5, size); // every byte is the caller's (ASan checks the end)
        freeLargeBlock(block);
    }
    // Freeing null must be accepted, as with free().
    freeLargeBlock(nullptr);
}

} // namespace
