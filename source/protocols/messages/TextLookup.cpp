/*
 * Linear searches that stop at the first match, so among duplicates the lowest index wins and an
 * empty list gives -1.
 */
#include "protocols/messages/TextLookup.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace ztg {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::toupper is undefined for negative values other than EOF, so each char, which may be
        // signed, passes through unsigned char first.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int findTextIndex(std::span<const std::string> list, const char *text)
{
    if (!text)
        return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

int findTextIndex(std::span<const char *const> list, const char *text)
{
    if (!text)
        return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        // A null entry is passed over because strcmp must not receive one; it still counts as a
        // position.
        if (list[i] && std::strcmp(list[i], text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int findTextNoCase(std::span<const std::string> list, const char *text)
{
    if (!text)
        return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (equalsNoCase(list[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace ztg
