/*
 * Turns the text of a system-properties result set into a list of name and value pairs. The entry
 * point skips the header line and then calls addPropertyLine repeatedly, each call adding one pair
 * and returning the offset where the next begins. Each call moves forward by at least one
 * character, which is what ends the loop.
 */
#include "records/properties/SystemPropertiesParser.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace ztg {
namespace {

struct Separators
{
    char field = ';';
    char line = '\n';
};

// Missing characters keep their defaults: "|" changes the field separator to "|" and leaves the
// line feed in place.
Separators readSeparators(const char *separators)
{
    Separators result;
    if (separators && separators[0]) {
        result.field = separators[0];
        if (separators[1])
            result.line = separators[1];
    }
    return result;
}

/// Adds the property of the line that starts at `at`; returns where the next line starts.
std::size_t addPropertyLine(std::string_view text, std::size_t at, Separators separators, SystemPropertiesList &list)
{
    const std::size_t lineEnd = std::min(text.find(separators.line, at), text.size());
    // Only within the line: a run of lines without separators stays linear.
    const std::size_t inLine = text.substr(at, lineEnd - at).find(separators.field);
    // The offset found is relative to the line start. npos is passed on unchanged, since adding to
    // it would wrap round to a small offset that looks valid.
    const std::size_t nameEnd = inLine == std::string_view::npos ? std::string_view::npos : at + inLine;
    std::string_view name;
    std::string_view value;
    std::size_t next = 0;
    if (nameEnd == std::string_view::npos) {
        name = text.substr(at, lineEnd - at);
        next = lineEnd;
    } else {
        name = text.substr(at, nameEnd - at);
        const std::size_t valueStart = nameEnd + 1;
        std::size_t valueEnd = valueStart;
        // For "A;1;2;\n" the separator after 1 is followed by "2", so the search goes on; the one
        // after 2 is followed by the line feed, so the value is "1;2". The search is not bound to
        // lineEnd, so a value may also contain line feeds.
        for (;;) {
            valueEnd = text.find(separators.field, valueEnd);
            if (valueEnd == std::string_view::npos) {
                valueEnd = text.size();
                next = valueEnd;
                break;
            }
            if (valueEnd + 1 == text.size()) {
                next = text.size();
                break;
            }
            if (text[valueEnd + 1] == separators.line) {
                next = valueEnd + 1;
                break;
            }
            ++valueEnd;
        }
        value = text.substr(valueStart, valueEnd - valueStart);
    }
    // The views are not null-terminated, so they are copied into strings before they are passed as
    // C texts.
    list.add(std::string(name).c_str(), std::string(value).c_str());
    // next stands on the line separator here, or at the end of the text. The second check skips a
    // single empty line, which would otherwise become a pair with an empty name.
    if (next < text.size() && text[next] == separators.line) {
        ++next;
        if (next < text.size() && text[next] == separators.line)
            ++next;
    }
    return next;
}

} // namespace

std::unique_ptr<SystemPropertiesList> parseSystemPropertiesResultSet(const char *separators, const char *text)
{
    auto list = std::make_unique<SystemPropertiesList>();
    if (!text)
        return list;
    const Separators chosen = readSeparators(separators);
    const std::string_view all(text);
    // A text without any line separator is all header and gives an empty list.
    std::size_t cursor = all.find(chosen.line);
    if (cursor == std::string_view::npos)
        return list;
    ++cursor;
    while (cursor < all.size())
        cursor = addPropertyLine(all, cursor, chosen, *list);
    return list;
}

} // namespace ztg
