/*
 * Sorts a command's result text into success, which leaves error untouched, or failure with a text
 * for the user.
 */
#include "protocols/qel/QelResultCheck.h"

#include "common/MessageCatalogue.h"

namespace ztg {

bool checkQelResult(std::string_view text, ErrorText &error)
{
    if (text.starts_with('0') || text.starts_with("OK"))
        return true;
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    const std::size_t separator = firstLine.find(';');
    if (separator == std::string_view::npos) {
        error = formatCannotParseResponse();
        return false;
    }
    // The index found in firstLine also fits text, as both start together: "7;Denied;x" gives
    // "Denied".
    const std::string_view rest = text.substr(separator + 1);
    error = std::string(rest.substr(0, rest.find_first_of(";\n")));
    return false;
}

} // namespace ztg
