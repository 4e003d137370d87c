#include "protocols/qel/QelServerTime.h"

#include "common/DigitTimestamp.h"

#include <algorithm>
#include <cstring>

namespace ztg {
namespace {

/// The field read last on this thread and its date. Pushes of one second carry the same
/// stamp, so most reads compare a few bytes instead of parsing a date.
struct LastServerTimeField
{
    char text[kMaxQelServerTimeField + 1] = {};
    std::size_t length = kMaxQelServerTimeField + 1; // no field yet
    double date = 0.0;
};

thread_local LastServerTimeField t_lastField;

} // namespace

double readQelServerTime(std::string_view text)
{
    const std::size_t separator = text.find(';');
    if (separator == std::string_view::npos)
        return 0.0;
    const std::size_t end = std::min(text.find(';', separator + 1), text.size());
    const std::size_t length = std::min(end - separator - 1, kMaxQelServerTimeField);
    const char *field = text.data() + separator + 1;
    LastServerTimeField &last = t_lastField;
    if (length == last.length && std::memcmp(field, last.text, length) == 0)
        return last.date;
    std::memcpy(last.text, field, length);
    last.text[length] = '\0';
    last.length = length;
    last.date = parseDigitTimestamp(last.text);
    return last.date;
}

} // namespace ztg
