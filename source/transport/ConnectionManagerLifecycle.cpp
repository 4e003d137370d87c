// Initialisation and finalisation of ConnectionManagerEx: the connection half (open
// connections, I/O threads) is shut down here.
#include "transport/ConnectionManagerEx.h"

namespace ztg::transport {

void ConnectionManagerEx::fullFinalize()
{
    init(false);
}

} // namespace ztg::transport
