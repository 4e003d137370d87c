/*
 * Reads the kernel's link to the running program; readlink writes no terminator, so its result
 * sizes the string.
 */
#include "platform/ExecutablePath.h"

#include <unistd.h>

namespace ztg::platform {

std::string executablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace ztg::platform
