#pragma once
// Lookups of a text in a list of texts, shared by the message objects. Pure functions.
#include <span>
#include <string>
#include <string_view>

namespace ztg {

/// The index of the first entry equal to text byte for byte; -1 when none or text is null.
int findTextIndex(std::span<const std::string> list, const char *text);
int findTextIndex(std::span<const char *const> list, const char *text);

/// The index of the first entry of text's length whose characters all equal text's after
/// upper-casing each (std::toupper, global C locale); -1 when none or text is null.
int findTextNoCase(std::span<const std::string> list, const char *text);

/// Whether a and b have the same length and equal characters after upper-casing each (as
/// findTextNoCase compares).
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace ztg
