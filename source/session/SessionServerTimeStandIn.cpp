// Until the session object is in the tree, no session knows a server time.
#include "session/SessionServerTime.h"

namespace ztg {

double sessionServerTime(CZTGSession *) { return 0.0; }

} // namespace ztg
