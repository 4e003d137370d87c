/*
 * Turns the transport's process-wide debug log on and then names its file, or clears the file
 * before turning it off, as transportLogRequested() decides.
 */
#include "library/TransportLogSwitch.h"

#include "common/Logging.h"
#include "transport/ConnectionManagerEx.h"

namespace ztg {

void applyTransportLogSwitch()
{
    if (transportLogRequested()) {
        transport::ConnectionManagerEx::setDebug(true);
        transport::ConnectionManagerEx::setDebugLogFile(kTransportLogFile);
    } else {
        transport::ConnectionManagerEx::setDebugLogFile(nullptr);
        transport::ConnectionManagerEx::setDebug(false);
    }
}

} // namespace ztg
