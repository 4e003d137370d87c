#pragma once
// The leading decimal integer of a server text, read as atoi reads it (leading blanks,
// an optional sign, digits; no digits give 0), but range-checked: a value outside the
// 32-bit range gives no value at all instead of an undefined one. Pure: any thread.
#include <cstdint>
#include <optional>

namespace ztg {

std::optional<int32_t> leadingInt32(const char *text);

} // namespace ztg
