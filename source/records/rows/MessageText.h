#pragma once
// The Text column of a message: the server's field with its wrappers removed (see
// common/content/ServerContent.h). Content that cannot be decoded is kept as received,
// with the HTML flag false, and a debug line says so.
#include "records/rows/MessageData.h"

#include <string>

namespace ztg {

/// The decoded form of field (the text up to its first NUL); *isHtml tells whether it
/// was an HTML fragment. A null field gives "".
void decodeMessageText(std::string &result, const char *field, bool *isHtml);

/// Stores the decoded field in the record's Text and sets its HTMLFragmentFlag.
void storeMessageText(MessageData &record, const char *field);

} // namespace ztg
