/*
 * Builds the refusal texts that carry a value by joining fixed wording with a quoted name or a
 * decimal number. Each function returns a new std::string and keeps nothing, so the caller decides
 * where the text is stored. The text for a user kind takes its wording from the message catalogue
 * instead.
 */
#include "protocols/factories/RequestFactoryTexts.h"

#include "common/MessageCatalogue.h"

namespace ztg::texts {
namespace {

// Null reads as empty text, since appending a null char pointer to a std::string is undefined.
// Starting from a std::string makes each + join text.
std::string quoted(const char *text) { return std::string("'") + (text ? text : "") + "'"; }

} // namespace

std::string instrumentNotKnown(const char *instrument) { return "Instrument " + quoted(instrument) + " is not known."; }

std::string commandWithoutBuilder(const char *command)
{
    return "Command " + quoted(command) + " cannot be built from a value map.";
}

std::string commandNotCreated(const char *command) { return "Command " + quoted(command) + " could not be created."; }

std::string childCommandDiffers(int index, const char *command)
{
    // Index 2 with command 'X' starts "The child map with index=2 holds command 'X'".
    return "The child map with index=" + std::to_string(index) + " holds command " + quoted(command) +
           ", which differs from its batch's command.";
}

std::string childMapsTooDeep(int limit)
{
    return "Child maps may be nested at most " + std::to_string(limit) + " levels deep.";
}

std::string contingencyGroupTooLarge(int count, int chunkSize)
{
    // For example, count 120 and chunkSize 100 give "A contingency group of 120 orders" and "at
    // most 100 orders".
    return "A contingency group of " + std::to_string(count) + " orders cannot be sent: one group holds at most " +
           std::to_string(chunkSize) + " orders.";
}

std::string hostRequestIdReserved(const char *requestId)
{
    return "The request ID " + quoted(requestId) + " is reserved for nested batches.";
}

std::string hostRequestIdPending(const char *requestId)
{
    return "The request ID " + quoted(requestId) + " is already used by a request waiting for its answer.";
}

std::string userKindNotAllowed(unsigned userKind)
{
    // The temporary string lives until the full expression ends, so its c_str() stays valid
    // throughout the call.
    return formatCommandNotAllowedForUser(std::to_string(userKind).c_str());
}

std::string tableNotRefreshable(int table) { return "Table type " + std::to_string(table) + " has no refresh request."; }

std::string tableNotRefreshableByAccount(int table)
{
    return "Table type " + std::to_string(table) + " has no refresh request by account.";
}

std::string tableNotRefreshableByLogin(int table)
{
    return "Table type " + std::to_string(table) + " has no refresh request by login.";
}

std::string commandCodeInvalid(int code) { return "Command code " + std::to_string(code) + " is not a command."; }

std::string commandKindUnknown(int kind)
{
    return "Command kind " + std::to_string(kind) + " has no request without parameters.";
}

} // namespace ztg::texts
