#pragma once
// The check of a QEL command's result text: its first line is "0..." or "OK..." when the
// command succeeded, and "code;error text;..." when it failed. Pure function; any thread.
#include "common/ErrorText.h"

#include <string>
#include <string_view>

namespace ztg {

/// True when text reports success. Otherwise error becomes the failure's text: the
/// second field of the first line (after the first ';', up to the next ';', line feed or
/// end), or "Cannot parse the response." when the first line holds no ';'.
bool checkQelResult(std::string_view text, ErrorText &error);

} // namespace ztg
