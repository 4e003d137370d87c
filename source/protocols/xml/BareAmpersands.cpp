/*
 * Copies the text character by character and completes each ampersand that starts no known
 * reference. For example, "a & b &lt; &nbsp;" becomes "a &amp; b &lt; &amp;nbsp;".
 */
#include "protocols/xml/BareAmpersands.h"

#include <algorithm>
#include <cctype>

namespace ztg::xml {
namespace {

// The semicolon is part of each entry, so "&ampere" does not pass for an entity.
constexpr std::string_view kPredefinedEntities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};

// The cast matters: isdigit is undefined for a negative char, which bytes above 127 can be.
bool isDecimal(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isHexadecimal(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

/// Whether rest (the text after an "&") is a character reference up to its ";".
bool startsCharacterReference(std::string_view rest)
{
    if (rest.empty() || rest[0] != '#')
        return false;
    rest.remove_prefix(1);
    bool (*digit)(char) = isDecimal;
    if (!rest.empty() && rest[0] == 'x') {
        digit = isHexadecimal;
        rest.remove_prefix(1);
    }
    const std::size_t digits = std::find_if_not(rest.begin(), rest.end(), digit) - rest.begin();
    // "#65;" passes; "#;" has no digits and "#65" no end, so both count as bare.
    return digits > 0 && digits < rest.size() && rest[digits] == ';';
}

bool startsReference(std::string_view rest)
{
    for (const std::string_view entity : kPredefinedEntities)
        if (rest.starts_with(entity))
            return true;
    return startsCharacterReference(rest);
}

} // namespace

std::string escapeBareAmpersands(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        escaped += text[i];
        if (text[i] == '&' && !startsReference(text.substr(i + 1)))
            escaped += "amp;";
    }
    return escaped;
}

} // namespace ztg::xml
