#pragma once
// The export queue of the library's diagnostic lines, drained by the host.
// Any thread may call both operations. The queue keeps at most 10000 lines; when it is
// full, the oldest line is dropped to make room.
#include "ZTGExport.h"

class ZTG_API ZTGLogger
{
public:
    /// Switches export on or off. Off stops new lines; queued lines can still be taken.
    static void enableExport(bool enable);

    /// The oldest queued line, taken off the queue, or null when there is none (an empty
    /// line also reads as null). The text belongs to the library and stays valid until
    /// the calling thread calls popExport again.
    static const char *popExport();

    ZTGLogger &operator=(const ZTGLogger &);
    ZTGLogger &operator=(ZTGLogger &&);
};
