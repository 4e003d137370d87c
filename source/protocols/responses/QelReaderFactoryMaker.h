#pragma once
// The maker of the QEL response-reader factory. Its readers are built from the records'
// parsers, a folder above this one, so the records' maker is installed from above (the
// session does it before its first login); until then the QEL factory reads nothing.
// Any thread: the maker is swapped atomically.
#include "common/Ref.h"
#include "protocols/responses/ResponseReaderFactory.h"

namespace ztg {

/// Makes the factory of the connection with that session id (null: ""), one reference.
using QelReaderFactoryMaker = Ref<ResponseReaderFactory> (*)(const char *sessionId);

/// Installs the maker (null: the factory that reads nothing).
void installQelReaderFactoryMaker(QelReaderFactoryMaker maker);

} // namespace ztg
