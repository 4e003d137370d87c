#pragma once
// Switches the transport's debug log (written to kTransportLogFile) on or off as the
// logging configuration asks. Runs at load, after initLogging.

namespace ztg {

void applyTransportLogSwitch();

} // namespace ztg
