#pragma once
// Request ids for the request factories: a new id from the trading connection, copied,
// with the connection's text given back at once. Any thread.
#include "common/ErrorText.h"
#include "transport/IUserSession.h"

#include <optional>
#include <string>

namespace ztg {

/// The id, or none with error saying why: no connection, the transport's
/// GenericException text, or "Failed to get request ID" (an exception without text, or a
/// connection that gives a null or empty id). Other exceptions pass on.
std::optional<std::string> takeRequestId(transport::IUserSession *connection, ErrorText &error);

} // namespace ztg
