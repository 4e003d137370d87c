#pragma once
// The system-properties result set: a header line (skipped), then one line per property,
// "name;value;" and a line feed. The name ends at its first field separator; the value
// ends only at a field separator directly followed by a line separator, or at the end of
// the text (a separator at the very end is dropped), so a value may hold ";". A line
// without a field separator gives its name with an empty value. One empty line after a
// property line is skipped.
#include "records/properties/SystemPropertiesList.h"

#include <memory>

namespace ztg {

/// separators: the field separator, then the line separator (every caller passes ";" and
/// a line feed). A null text gives an empty list.
std::unique_ptr<SystemPropertiesList> parseSystemPropertiesResultSet(const char *separators, const char *text);

} // namespace ztg
