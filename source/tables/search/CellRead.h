#pragma once
// readCell<T>: the value a cell or value pointer points to, read without assuming its
// alignment (a host's value may sit anywhere); T{} for a null pointer.
#include <cstring>

namespace ztg {

template <class T>
T readCell(const void *cell) noexcept
{
    T value{};
    if (cell)
        std::memcpy(&value, cell, sizeof value);
    return value;
}

} // namespace ztg
