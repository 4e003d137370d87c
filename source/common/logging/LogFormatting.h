#pragma once
// Pieces shared by the record layouts: the indents, a record stream in the "C" locale,
// the "%f" form of a double and the two date forms. Pure: any thread.
#include "ZTGTypes.h"

#include <ostream>
#include <sstream>

namespace ztg {

inline constexpr const char *kLogIndent = "     ";
inline constexpr const char *kLogChildIndent = "          ";

/// Makes text write numbers in the "C" locale (the stream's default general form, six
/// significant digits).
void useRecordLocale(std::ostream &text);
/// A new empty record stream in the "C" locale.
std::ostringstream recordStream();
/// value as "%f" writes it (six decimals), in full whatever its size.
void writeFixed(std::ostream &text, double value);
/// The OLE date as month/day/year hour:minute:second'milliseconds, unpadded.
void writeMonthFirstDateTime(std::ostream &text, DATE date);
/// The OLE date as hour:minute:second'milliseconds day.month.year, unpadded.
void writeTimeFirstDateTime(std::ostream &text, DATE date);

} // namespace ztg
