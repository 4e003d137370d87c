/*
 * Answers two lookups by bounds-checked array access: a table type gives the command code of its
 * refresh, and a command code gives the type of its answer. The two tables agree, so the results
 * chain: table type 4 gives code 67, and code 67 gives GetClosedTrades. The arrays are
 * compile-time constants, so no call has to come first and no lock is needed.
 */
#include "protocols/responses/CommandCodeMappings.h"

#include "protocols/responses/Response.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ztg {
namespace {

// Indexed by ZTGTableType, Offers to Messages.
constexpr int kRefreshKindByTableType[] = {9, 5, 8, 10, 67, 7};

struct CodeResponseType
{
    int commandCode;
    ZTGResponseType type;
};

// Several codes may share a type, and rows need no order, because the index below is built by a
// full scan.
constexpr CodeResponseType kResponseTypes[] = {
    {3, GetSystemProperties},
    {5, GetAccounts},
    {7, GetMessages},
    {8, GetOrders}, {27, GetOrders}, {45, GetOrders}, {46, GetOrders},
    {9, GetOffers},
    {10, GetTrades}, {28, GetTrades}, {43, GetTrades}, {44, GetTrades},
    {34, CreateOrderResponse},
    {67, GetClosedTrades}, {68, GetClosedTrades}, {69, GetClosedTrades}, {70, GetClosedTrades},
    {117, GetLastOrderUpdate},
    {138, MarginRequirementsResponse}, {143, MarginRequirementsResponse}, {144, MarginRequirementsResponse},
    {19, CommandResponse}, {20, CommandResponse}, {24, CommandResponse}, {26, CommandResponse},
    {31, CommandResponse}, {32, CommandResponse}, {33, CommandResponse}, {35, CommandResponse},
    {38, CommandResponse}, {39, CommandResponse}, {40, CommandResponse}, {41, CommandResponse},
    {47, CommandResponse}, {53, CommandResponse}, {54, CommandResponse}, {55, CommandResponse},
    {56, CommandResponse}, {57, CommandResponse}, {58, CommandResponse}, {59, CommandResponse},
    {60, CommandResponse}, {64, CommandResponse}, {65, CommandResponse}, {66, CommandResponse},
    {131, CommandResponse}, {139, CommandResponse}, {140, CommandResponse}, {141, CommandResponse},
    {142, CommandResponse}, {159, CommandResponse}, {160, CommandResponse}, {164, CommandResponse},
};

// kResponseTypes indexed by command code, made once at compile time: every answer reads
// it. The first row of a code wins, as a walk of the table would find it.
constexpr int kLargestCode = [] {
    // Comes to 164 with the present rows, so the index has 165 entries; a row with a higher code
    // enlarges it without another edit.
    int largest = 0;
    for (const CodeResponseType &entry : kResponseTypes)
        largest = std::max(largest, entry.commandCode);
    return largest;
}();
constexpr auto kResponseTypeByCode = [] {
    std::array<ZTGResponseType, kLargestCode + 1> types{};
    // The braces above leave zeros, not -1. Without this fill a gap such as code 4 would give type
    // 0, and the loop below would take every slot for already set.
    types.fill(kResponseTypeUnknown);
    for (const CodeResponseType &entry : kResponseTypes)
        if (types[static_cast<std::size_t>(entry.commandCode)] == kResponseTypeUnknown)
            types[static_cast<std::size_t>(entry.commandCode)] = entry.type;
    return types;
}();

} // namespace

int getRefreshKindByTableType(int tableType)
{
    if (tableType < 0 || tableType >= static_cast<int>(std::size(kRefreshKindByTableType)))
        return -1;
    return kRefreshKindByTableType[tableType];
}

ZTGResponseType getResponseTypeByRequestKind(int commandCode)
{
    // Code 164 is the last one inside the index; 165 and -1 both stop here, before the cast to an
    // unsigned index.
    if (commandCode < 0 || commandCode > kLargestCode)
        return kResponseTypeUnknown;
    return kResponseTypeByCode[static_cast<std::size_t>(commandCode)];
}

} // namespace ztg
