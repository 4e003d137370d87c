/*
 * Derives the host's name from its executable path by cutting the directory and the last
 * extension.
 */
#include "common/HostApplicationName.h"

#include "platform/ExecutablePath.h"

namespace ztg {

std::string applicationNameFromPath(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos)
        return std::string(path);
    std::string_view name = path.substr(separator + 1);
    // Only the last dot counts: "/bin/app.v2.exe" gives "app.v2".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string getHostApplicationName() { return applicationNameFromPath(platform::executablePath()); }

} // namespace ztg
