#pragma once
// Base of the protocols' response-reader factories. Only what the server-time provider
// needs is declared here; the readers, the chaining of a price connection's factory and
// the protocols' own factories come with the protocol providers.
// Reference counted; a factory is read by the transport's callback threads.
#include "IAddRef.h"

class IZTGResponse;

namespace ztg {

class ResponseReaderFactory : public IAddRef
{
public:
    /// The server time (OLE date) that a pushed response carries, into *serverTime.
    /// False when the response carries none that this factory can read; the base reads
    /// none.
    virtual bool getServerTime(IZTGResponse *response, double *serverTime) { return false; }
};

} // namespace ztg
