#pragma once
// What the session, the trade desk and the protocols' factories hold of a login's table
// manager: a reference-counted object. The tables subsystem gives it its operations
// (the session, the instruments, accounts and offers tables); until then nothing calls it.
#include "IAddRef.h"

namespace ztg {

class ICommonTableManager : public IAddRef
{
};

} // namespace ztg
