#pragma once
// The server time a QEL text carries: its second field (after the first ';', up to the
// next one, at most 32 characters), an all-digit timestamp. Any thread: each keeps the
// field it read last, with its date.
#include <string_view>

namespace ztg {

/// The longest server-time field read.
inline constexpr std::size_t kMaxQelServerTimeField = 32;

/// The OLE date of the text's server-time field; 0.0 when it has none or the field is no
/// timestamp.
double readQelServerTime(std::string_view text);

} // namespace ztg
