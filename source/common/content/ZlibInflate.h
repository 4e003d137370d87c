#pragma once
// The one zlib call the library makes: uncompress of a zlib-format stream into a buffer
// of a given size. Any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace ztg {

enum class InflateStatus
{
    Done,           // output holds the inflated bytes
    OutputTooSmall, // the stream needs more than capacity bytes
    Failed          // not a valid zlib stream (or zlib could not work)
};

/// Inflates compressed into output, which it sizes to capacity first and to the inflated
/// length on Done.
InflateStatus zlibUncompress(std::string_view compressed, std::size_t capacity, std::string &output);

} // namespace ztg
