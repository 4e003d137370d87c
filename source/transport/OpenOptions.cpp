/*
 * Turns the option text into a value object, using one splitter twice: at ';' for the items and at
 * ',' for the EXTRA codes. No text is rejected, and null gives the defaults. A repeated known name
 * overwrites the earlier value, while unknown names are kept in order, repeats included.
 */
#include "transport/OpenOptions.h"

#include "transport/LoginProof.h"

#include <string_view>

namespace ztg::transport {

OpenOptions::~OpenOptions()
{
    if (pin)
        wipe(*pin);
}
namespace {

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        // Drops empty parts: "a;;b" gives "a" and "b".
        if (end > start)
            parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

OpenOptions OpenOptions::parse(const char *text)
{
    OpenOptions options;
    if (!text)
        return options;
    for (const std::string &item : split(text, ';')) {
        const size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        // Only the first '=' separates, so "SID=a=b" gives the value "a=b". An item without '=' is
        // all name, with an empty value.
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (name == "EXTRA")
            options.extraCodes = split(value, ',');
        else if (name == "PIN")
            options.pin = value;
        else if (name == "SID")
            options.sessionId = value;
        else if (name == "TokenKeyRequired")
            options.tokenKeyRequired = value == "true";
        else
            options.others.emplace_back(name, value);
    }
    return options;
}

} // namespace ztg::transport
