// Finalisation of ConnectionManagerEx: every connection still open is closed, and the
// call waits (a few seconds at most) for their threads to end, so that nothing of ours
// runs once the library is unloaded.
#include "transport/ConnectionManagerEx.h"

#include "transport/ConnectionRegistry.h"
#include "transport/ConnectionThreads.h"

namespace ztg::transport {

void ConnectionManagerEx::fullFinalize()
{
    init(false);
    ConnectionRegistry::instance().closeAll();
    ConnectionThreads::waitForNone(std::chrono::seconds(5));
}

} // namespace ztg::transport
