#pragma once
// A text read whole as a number: what the simulated server accepts of the numbers it is sent.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>

namespace ztg::sim {

/// The whole text as a T, or none (a partial, out-of-range or non-finite value).
template <class T>
std::optional<T> parseWhole(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    if constexpr (std::is_floating_point_v<T>) {
        const double value = std::strtod(begin, &end);
        if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            return std::nullopt;
        return value;
    } else {
        const long value = std::strtol(begin, &end, 10);
        if (end == begin || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        return static_cast<T>(value);
    }
}

} // namespace ztg::sim
