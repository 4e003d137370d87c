// Placeholder writers until logging is configured from the properties file.
#include "common/Logging.h"

namespace ztg {

void logDebug(const char *, ...) {}
void logExport(const char *, ...) {}

} // namespace ztg
