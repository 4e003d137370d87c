#pragma once
// The host program's name: its executable's file name without folder and extension.
#include <string>
#include <string_view>

namespace ztg {

/// The text after the last '/' or '\\' without its last dot and what follows; a path
/// without any separator is the name whole, extension included.
std::string applicationNameFromPath(std::string_view path);

/// applicationNameFromPath of the running executable ("" when it cannot be read).
std::string getHostApplicationName();

} // namespace ztg
