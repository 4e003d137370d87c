#pragma once
// Memory blocks for large tables that are read at random (hash tables): a block of 2 MiB
// or more is aligned to 2 MiB and asked for huge pages, so that a random lookup misses
// the page-translation cache far less often (a miss costs a page walk, which on a
// virtual machine is several memory accesses). Smaller blocks are plain heap blocks.
#include <cstddef>

namespace ztg::platform {

/// A block of at least size bytes, or null when the memory is not available.
void *allocateLargeBlock(std::size_t size) noexcept;
/// Frees a block from allocateLargeBlock (null is allowed).
void freeLargeBlock(void *block) noexcept;

} // namespace ztg::platform
