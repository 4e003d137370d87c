#pragma once
// A status source of the table manager's aggregate status: anything with a load status
// and status listeners (a row table through ZTGTableStatusWrapper, the accounts-
// properties table, a TableStatusHolder). Listeners are told with
// IZTGTableListener::onStatusChanged on the thread that changed the status.
// Reference counted: the status provider holds one reference on each source.
#include "IZTGTableListener.h"
#include "ZTGTypes.h"

namespace ztg {

class ITableStatusProvider
{
public:
    virtual ~ITableStatusProvider() = default;
    /// Adds the listener with a reference.
    virtual void subscribeStatus(IZTGTableListener *listener) = 0;
    virtual void unsubscribeStatus(IZTGTableListener *listener) = 0;
    virtual ZTGTableStatus getStatus() = 0;
    virtual int addRef() = 0;
    virtual int release() = 0;
};

} // namespace ztg
