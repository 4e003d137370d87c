#include "protocols/qel/QelServerTime.h"

#include "common/DigitTimestamp.h"

#include <algorithm>
#include <cstring>

namespace ztg {

double readQelServerTime(std::string_view text)
{
    const std::size_t separator = text.find(';');
    if (separator == std::string_view::npos)
        return 0.0;
    const std::size_t end = std::min(text.find(';', separator + 1), text.size());
    const std::size_t length = std::min(end - separator - 1, kMaxQelServerTimeField);
    char field[kMaxQelServerTimeField + 1];
    std::memcpy(field, text.data() + separator + 1, length);
    field[length] = '\0';
    return parseDigitTimestamp(field);
}

} // namespace ztg
