#include "records/parsers/FieldConversions.h"

#include "common/DigitTimestamp.h"
#include "platform/CLocale.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace ztg {

double fieldToNumber(const char *text) { return text ? platform::textToDouble(text) : 0.0; }

int32_t fieldToInteger(const char *text)
{
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double fieldToDate(const char *text) { return parseDigitTimestamp(text); }

} // namespace ztg
