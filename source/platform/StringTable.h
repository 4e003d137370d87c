#pragma once
// The library's compiled-in string table, in place of a resource string table.
#include <cstddef>

namespace ztg::platform {

/// Copies string `id` into buffer (at most size - 1 characters, always terminated) and
/// returns the number of characters copied; 0 when the table has no such string.
int loadString(unsigned id, char *buffer, std::size_t size);

} // namespace ztg::platform
