/*
 * Turns a server field into the text and HTML flag that a message row shows, falling back to the
 * field itself when decoding fails.
 */
#include "records/rows/MessageText.h"

#include "common/Logging.h"
#include "common/content/ServerContent.h"

#include <cstring>

namespace ztg {

void decodeMessageText(std::string &result, const char *field, bool *isHtml)
{
    const std::optional<std::string> decoded = decodeServerContent(field, isHtml);
    if (decoded) {
        // Copying through c_str() ends the text at its first NUL, even if the decoded string goes
        // on.
        result.assign(decoded->c_str());
        return;
    }
    // A field kept as received counts as plain text, whatever the failed decoding left in the
    // flag.
    if (isHtml)
        *isHtml = false;
    result.assign(field ? field : "");
    if (field)
        logDebug("Message text of %zu bytes could not be decoded; kept as received", std::strlen(field));
}

void storeMessageText(MessageData &record, const char *field)
{
    std::string text;
    decodeMessageText(text, field, &record.HTMLFragmentFlag);
    record.Text = text;
}

} // namespace ztg
