#pragma once
// The accounts-properties table as its change listeners see it: listeners are told,
// outside the table's lock and on the thread that changed it, after its contents changed.
// The table holds one reference on each listener from addListener until removeListener.
#include "IAddRef.h"

namespace ztg {

class IAccountsPropertiesTable;

class IAccountsPropertiesTableListener : public IAddRef
{
public:
    virtual void onAccountsPropertiesChanged(IAccountsPropertiesTable *table) = 0;
};

class IAccountsPropertiesTable : public IAddRef
{
public:
    virtual void addListener(IAccountsPropertiesTableListener *listener) = 0;
    /// Removes the first registration of the listener and drops its reference.
    virtual void removeListener(IAccountsPropertiesTableListener *listener) = 0;
};

} // namespace ztg
