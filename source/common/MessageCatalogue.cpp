/*
 * Each formatter passes a fixed string table id and its arguments to formatMessage, which loads
 * the format into one stack buffer and prints into a second. Before that, orEmpty replaces null
 * texts and low32 narrows the two numbers of the timeout text, so that they can be passed as
 * variadic arguments. No state is kept between calls.
 */
#include "common/MessageCatalogue.h"

#include "platform/StringTable.h"

#include <cstdarg>
#include <cstdio>

namespace ztg {
namespace {

constexpr std::size_t kBufferSize = 4096;

// The format comes from our own table only; every argument is data.
std::string formatMessage(unsigned id, ...)
{
    char format[kBufferSize];
    if (platform::loadString(id, format, sizeof format) == 0)
        return {};
    char text[kBufferSize];
    va_list args;
    va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The compiler cannot check the arguments against a format loaded at run time: each formatter
    // must pass the number, types and order that its table entry expects, so a change to one needs
    // a matching change to the other.
    const int written = std::vsnprintf(text, sizeof text, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    // Only a negative result is an error. A result of 4096 or more means the text did not fit; its
    // first 4095 characters are still returned.
    if (written < 0)
        return {};
    return text;
}

// Printing a null pointer with "%s" is undefined, so a null text prints as nothing.
const char *orEmpty(const char *text) { return text ? text : ""; }

// Going through unsigned types keeps the low 32 bits: 4294967301 gives 5 and 3000000000 gives
// -1294967296.
int low32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

} // namespace

std::string formatCannotConnectToServer(const char *server) { return formatMessage(1001, orEmpty(server)); }
std::string formatWrongSystemId() { return formatMessage(1002); }
std::string formatCannotParseResponse() { return formatMessage(1003); }
std::string formatDescription(const char *description) { return formatMessage(1004, orEmpty(description)); }
std::string formatReasonDescription(const char *reason, const char *description)
{
    return formatMessage(1005, orEmpty(reason), orEmpty(description));
}
std::string formatRequiredParameter(const char *name) { return formatMessage(1006, orEmpty(name)); }
std::string formatOrderTypeNotExist(const char *orderType) { return formatMessage(1007, orEmpty(orderType)); }
std::string formatCommandNotExist(const char *command) { return formatMessage(1008, orEmpty(command)); }
std::string formatEitherOrBoth(const char *a, const char *b, const char *c)
{
    return formatMessage(1009, orEmpty(a), orEmpty(b), orEmpty(c));
}
std::string formatMustBeSpecified(const char *name) { return formatMessage(1010, orEmpty(name)); }
std::string formatMustBeOorM(const char *name) { return formatMessage(1011, orEmpty(name)); }
std::string formatEitherOrBothTrailStepStop(const char *a, const char *b, const char *c)
{
    return formatMessage(1012, orEmpty(a), orEmpty(b), orEmpty(c));
}
std::string formatMinimumVersion(const char *version) { return formatMessage(1014, orEmpty(version)); }
std::string formatUseRefreshByAccount() { return formatMessage(1015); }
std::string formatCommandNotAllowedForUser(const char *userKind) { return formatMessage(1016, orEmpty(userKind)); }
std::string formatUserUndefined() { return formatMessage(1017); }
std::string formatUserCustomer() { return formatMessage(1018); }
std::string formatUserDealer() { return formatMessage(1019); }
std::string formatUserAdmin() { return formatMessage(1020); }
std::string formatUserTrader() { return formatMessage(1021); }
std::string formatInstrumentNotAvailable() { return formatMessage(1022); }
std::string formatOfferIdOrSymbolAbsent() { return formatMessage(1023); }
std::string formatCannotCreateSnapshotRequest() { return formatMessage(1024); }
std::string formatRequestTimeout(int64_t timeoutMs, int64_t elapsedMs, const char *requestId)
{
    // A "%d" reads an int, so an int64_t passed directly would not match it.
    return formatMessage(1027, low32(timeoutMs), low32(elapsedMs), orEmpty(requestId));
}

} // namespace ztg
