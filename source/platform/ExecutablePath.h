#pragma once
// The full path of the running program's executable, as the kernel reports it.
#include <string>

namespace ztg::platform {

/// Empty when the path cannot be read; a path longer than 4095 bytes is cut there.
std::string executablePath();

} // namespace ztg::platform
