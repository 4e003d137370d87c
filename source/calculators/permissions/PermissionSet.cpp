/*
 * Reads an instrument's Permissions text into a map from code to answer and serves lookups from
 * it, with the closed-for-trading flag tested ahead of the map.
 */
#include "calculators/permissions/PermissionSet.h"

#include "common/IntegerText.h"

#include <optional>

namespace ztg {
namespace {

/// Codes an instrument closed for trading denies.
constexpr int kDeniedWhileClosed[] = {88, 107};

bool isClosedStatus(const std::string &tradingStatus) { return tradingStatus.empty() || tradingStatus[0] == 'C'; }

} // namespace

PermissionSet PermissionSet::fromRecord(const std::string &permissions, const std::string &tradingStatus)
{
    PermissionSet set;
    set.parse(permissions.c_str());
    set.setClosedForTrading(isClosedStatus(tradingStatus));
    return set;
}

IPermissionSet::Answer PermissionSet::getPermission(int code) const
{
    if (m_closedForTrading)
        for (const int denied : kDeniedWhileClosed)
            if (code == denied)
                return Denied;
    const auto found = m_answers.find(code);
    // Unknown is kept apart from Denied so that PermissionChecker::checkCode can turn to the
    // property instead.
    return found == m_answers.end() ? Unknown : found->second;
}

bool PermissionSet::parse(const char *text)
{
    if (!text || !*text)
        return true;
    const std::string copy(text);
    std::size_t start = 0;
    for (;;) {
        // For "88,Y,107,N" the first pass finds commas at 2 and 4 and moves start to 5; the second
        // finds the comma at 8, reads "N" at 9, sees no further comma and returns true.
        const std::size_t codeEnd = copy.find(',', start);
        if (codeEnd == std::string::npos)
            return false; // a code with no value after it
        const std::optional<int32_t> code = leadingInt32(copy.substr(start, codeEnd - start).c_str());
        if (!code || *code == 0)
            return false;
        const std::size_t valueStart = codeEnd + 1;
        const char flag = valueStart < copy.size() ? copy[valueStart] : '\0';
        if (flag != 'Y' && flag != 'N')
            return false;
        setPermission(*code, flag == 'Y' ? Allowed : Denied);
        // Whatever follows the flag up to the comma is skipped. A trailing comma, as in "88,Y,",
        // stores 88 and then returns false, since no further code is found.
        const std::size_t valueEnd = copy.find(',', valueStart);
        if (valueEnd == std::string::npos)
            return true;
        start = valueEnd + 1;
    }
}

} // namespace ztg
