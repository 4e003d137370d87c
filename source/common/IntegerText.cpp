/*
 * Parses into a wider integer, so that 2147483648 is seen and refused before narrowing; null
 * counts as 0.
 */
#include "common/IntegerText.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace ztg {

std::optional<int32_t> leadingInt32(const char *text)
{
    if (!text)
        return 0;
    // strtoll leaves errno alone on success, so an old ERANGE would reject a good number.
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace ztg
