// Until the session object is in the tree, no session answers its factories: they see
// no session (no chart connection, no trade desk, nothing pending).
#include "protocols/RequestFactorySession.h"

namespace ztg {

RequestFactorySession *requestFactorySessionOf(CZTGSession *) { return nullptr; }

} // namespace ztg
