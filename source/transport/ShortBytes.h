#pragma once
// Copies and compares of short texts (at most 16 bytes) with fixed-size loads and stores
// that may overlap, so the compiler emits plain moves rather than calls into the string
// library, and never touches a byte past either text.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ztg::transport {

template <class Word>
Word loadWord(const char *at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

/// Copies size (at most 16) bytes; the texts must not overlap.
inline void copyShortBytes(char *to, const char *from, size_t size)
{
    if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (size_t i = 0; i < size; ++i)
            to[i] = from[i];
    }
}

/// Whether size (at most 16) bytes are alike.
inline bool sameShortBytes(const char *a, const char *b, size_t size)
{
    if (size >= 8)
        return loadWord<uint64_t>(a) == loadWord<uint64_t>(b) &&
               loadWord<uint64_t>(a + size - 8) == loadWord<uint64_t>(b + size - 8);
    if (size >= 4)
        return loadWord<uint32_t>(a) == loadWord<uint32_t>(b) &&
               loadWord<uint32_t>(a + size - 4) == loadWord<uint32_t>(b + size - 4);
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace ztg::transport
