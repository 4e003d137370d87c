#include "calculators/permissions/PermissionChecker.h"

#include "ZTGTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace ztg {
namespace {

/// Allowed while the server sends no property for them.
constexpr int kAllowedWhenAbsent[] = {171, 172};
/// Refused to every user kind but the dealer's, whatever their property says.
constexpr int kDealerOnly[] = {91, 105};

template <std::size_t N>
bool listed(const int (&codes)[N], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

/// The permission properties' prefix of a user kind, or null for a kind that has none.
const char *propertyPrefix(unsigned userKind)
{
    switch (userKind) {
    case UserTrader: return "TP_";
    case UserCustomer: return "CP_";
    case UserDealer: return "DP_";
    default: return nullptr;
    }
}

} // namespace

PermissionChecker::PermissionChecker(Ref<IZTGSystemPropertiesReader> properties, unsigned userKind)
    : m_properties(std::move(properties)), m_userKind(userKind)
{
}

bool PermissionChecker::getPropertyPermission(int code)
{
    platform::MutexGuard guard(m_cacheMutex);
    if (const auto cached = m_codeCache.find(code); cached != m_codeCache.end())
        return cached->second;
    const char *prefix = propertyPrefix(m_userKind);
    if (!prefix)
        return false;
    if (listed(kDealerOnly, code) && m_userKind != UserDealer)
        return m_codeCache[code] = false;
    if (!m_properties)
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, code);
    const char *value = m_properties->findProperty(name);
    if (!value)
        return listed(kAllowedWhenAbsent, code) ? (m_codeCache[code] = true) : false;
    return m_codeCache[code] = std::strcmp(value, "Y") == 0;
}

} // namespace ztg
