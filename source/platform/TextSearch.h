#pragma once
// Searches of NUL-terminated texts that the C library does faster than a byte loop.
// Pure: any thread.
#include <cstring>

namespace ztg::platform {

/// The first wanted character of text, or its terminating NUL (glibc's strchrnul).
inline const char *findCharOrEnd(const char *text, char wanted) { return ::strchrnul(text, wanted); }

} // namespace ztg::platform
