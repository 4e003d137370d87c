/*
 * Completes a server's property list with permission defaults and stores the result in the trade
 * desk. A default is added only under a name the list lacks, so what the server sent wins.
 */
#include "protocols/rtmp/PermissionDefaults.h"

#include "common/Ref.h"
#include "protocols/desk/TradeDesk.h"

#include <algorithm>
#include <string>

namespace ztg {
namespace {

constexpr bool Y = true;
constexpr bool N = false;

// The order matters: the first twenty entries, 81 to 96, also give "TP_" and "CP_" names, and from
// 99 on there is only "DP_". Codes that appear twice carry the same default both times.
constexpr DealerPermissionDefault kDealerPermissionDefaults[] = {
    {81, Y},  {77, Y},  {79, Y},  {80, Y},  {78, Y},  {85, Y},  {137, Y}, {88, Y},  {86, Y},
    {89, N},  {87, Y},  {87, Y},  {94, Y},  {88, Y},  {108, N}, {107, N}, {82, Y},  {83, Y},
    {138, Y}, {96, Y},  {99, Y},  {103, Y}, {150, N}, {151, N}, {156, N}, {157, N}, {90, N},
    {159, N}, {90, N},  {159, N}, {102, Y}, {93, Y},  {92, Y},  {92, Y},
};
static_assert(std::size(kDealerPermissionDefaults) == 34);
// Taking more entries than the span holds with first() would be undefined behaviour.
static_assert(kTraderAndCustomerPermissionCodes <= std::size(kDealerPermissionDefaults));

void addUnlessPresent(SystemPropertyPairs &properties, std::string name, const char *value)
{
    const bool present = std::any_of(properties.begin(), properties.end(),
                                     [&](const auto &pair) { return pair.first == name; });
    if (!present)
        properties.emplace_back(std::move(name), value);
}

std::string propertyName(const char *prefix, int code)
{
    std::string name(prefix);
    name += std::to_string(code);
    return name;
}

} // namespace

std::span<const DealerPermissionDefault> dealerPermissionDefaults() { return kDealerPermissionDefaults; }

// An empty list gains 65 pairs: 29 different codes under "DP_", and 18 each under "TP_" and "CP_",
// as 87 and 88 repeat within the first twenty.
void addDefaultPermissionProperties(SystemPropertyPairs &properties)
{
    for (const DealerPermissionDefault &entry : kDealerPermissionDefaults)
        addUnlessPresent(properties, propertyName("DP_", entry.commandCode), entry.allowed ? "Y" : "N");
    for (const DealerPermissionDefault &entry :
         std::span(kDealerPermissionDefaults).first(kTraderAndCustomerPermissionCodes)) {
        addUnlessPresent(properties, propertyName("TP_", entry.commandCode), "N");
        addUnlessPresent(properties, propertyName("CP_", entry.commandCode), "N");
    }
}

bool installXmlSystemProperties(TradeDesk &tradeDesk, SystemPropertyPairs properties)
{
    const Ref<SystemPropertiesStore> store = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    if (!store)
        return false;
    addDefaultPermissionProperties(properties);
    store->replaceProperties(properties);
    return true;
}

} // namespace ztg
