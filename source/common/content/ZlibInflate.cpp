/*
 * Wraps zlib's one-shot uncompress and sorts its result codes so that a caller can tell a buffer
 * worth enlarging from a stream to give up.
 */
#include "common/content/ZlibInflate.h"

#include <limits>
#include <zlib.h>

namespace ztg {

InflateStatus zlibUncompress(std::string_view compressed, std::size_t capacity, std::string &output)
{
    // zlib's length types can be narrower than size_t, and the casts below would then cut the
    // sizes short.
    if (compressed.size() > std::numeric_limits<uLong>::max() || capacity > std::numeric_limits<uLongf>::max())
        return InflateStatus::Failed;
    output.resize(capacity);
    uLongf written = static_cast<uLongf>(capacity);
    const int result = uncompress(reinterpret_cast<Bytef *>(output.data()), &written,
                                  reinterpret_cast<const Bytef *>(compressed.data()), static_cast<uLong>(compressed.size()));
    if (result == Z_BUF_ERROR)
        return InflateStatus::OutputTooSmall;
    if (result != Z_OK)
        return InflateStatus::Failed;
    output.resize(written);
    return InflateStatus::Done;
}

} // namespace ztg
