/*
 * Finds a text by its number in a constant table and copies it, cut to fit, into the caller's
 * buffer. Texts with %s or %d are copied as they stand: filling in the arguments is left to the
 * caller, who must match their number and types to the pattern.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ztg::platform {
namespace {

struct StringEntry
{
    unsigned id;
    std::string_view text;
};

// Ids 1001 to 1027: the formats of the error texts the library composes itself.
constexpr StringEntry kStrings[] = {
    {1001, "Can't connect to server %s."},
    {1002, "The wrong system id is specified."},
    {1003, "Cannot parse the response."},
    {1004, "Description=%s"},
    {1005, "Reason=%s, Description=%s"},
    {1006, "The required parameter '%s' must be specified"},
    {1007, "Order type '%s' does not exist."},
    {1008, "Command '%s' does not exist."},
    {1009, "Either '%s' or both '%s' and '%s' must be specified."},
    {1010, "'%s' must be specified."},
    {1011, "The '%s' must be either O or M."},
    {1012, "Either '%s' or both '%s' and '%s' must be specified for using TrailStepStop parameters."},
    {1013, "This command is disabled."},
    {1014, "The minimum required version of Korvane API is '%s'. Please update your Korvane API."},
    {1015, "Use 'createRefreshTableRequestByAccount' method to request the 'Orders' table"},
    {1016, "This command is not allowed for '%s' kind of user."},
    {1017, "UserUndefined"},
    {1018, "UserCustomer"},
    {1019, "UserDealer"},
    {1020, "UserAdmin"},
    {1021, "UserTrader"},
    {1022, "Instrument is not available for trading."},
    {1023, "OfferID or Symbol is absent."},
    {1024, "Can't create the market data snapshot request."},
    {1025, "The response type is invalid"},
    {1026, "The messageID '%s' was not found."},
    {1027, "Timeout (%d ms) was elapsed (%d ms) for request ID = '%s'."},
};

} // namespace

int loadString(unsigned id, char *buffer, std::size_t size)
{
    // With no room even for a terminator, nothing is written.
    if (buffer == nullptr || size == 0)
        return 0;
    // Cleared before the search, so an unknown id leaves an empty string instead of the buffer's
    // old content.
    buffer[0] = '\0';
    const auto *entry = std::find_if(std::begin(kStrings), std::end(kStrings),
                                     [id](const StringEntry &e) { return e.id == id; });
    if (entry == std::end(kStrings))
        return 0;
    // One byte is kept for the terminator: id 1004 has 14 characters, so a buffer of 10 receives
    // "Descripti" and the result is 9. A cut can also fall inside a %s.
    const std::size_t length = std::min(entry->text.size(), size - 1);
    std::memcpy(buffer, entry->text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

} // namespace ztg::platform
