/*
 * Decides by name alone whether a request parameter is secret, trying a case-sensitive list of
 * whole names first and then looking for fragments in any letter case.
 */
#include "common/logging/SecretParameters.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace ztg {
namespace {

constexpr const char *kExactSecretNames[] = {"Psw"};
// Matched anywhere in the name, so NewPassword and UserPIN both count.
constexpr std::string_view kSecretNameParts[] = {"password", "pin", "token"};

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    const auto equalLetters = [](char a, char b) {
        // tolower is undefined for negative values other than EOF, hence the casts for chars above
        // 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), equalLetters) != text.end();
}

} // namespace

bool isSecretParameterName(const char *name)
{
    if (!name)
        return false;
    for (const char *exact : kExactSecretNames)
        if (std::strcmp(name, exact) == 0)
            return true;
    for (std::string_view part : kSecretNameParts)
        if (containsIgnoringCase(name, part))
            return true;
    return false;
}

} // namespace ztg
