#pragma once
// Told by the ProfileRefreshController that a server-side profile of an account changed;
// each operation names one profile kind and gets the changed account row. The bodies do
// nothing, so a listener overrides only the kinds whose data it caches.
// Called on the thread that applies account updates, outside the controller's lock.
#include "IZTGAccountRow.h"

namespace ztg {

class IProfileRefreshControllerListener
{
public:
    virtual void onProfileRefresh1(IZTGAccountRow *) {}
    /// The trading or rollover profile ('A', 'a').
    virtual void onProfileRefresh2(IZTGAccountRow *) {}
    /// The account's LeverageProfileID changed.
    virtual void onProfileRefresh3(IZTGAccountRow *) {}
    /// The leverage profile's contents ('L', 'M', 'l').
    virtual void onProfileRefresh4(IZTGAccountRow *) {}
    /// The commission profile ('P').
    virtual void onProfileRefresh5(IZTGAccountRow *) {}
    virtual void onProfileRefresh6(IZTGAccountRow *) {}
    virtual void onProfileRefresh7(IZTGAccountRow *) {}

protected:
    ~IProfileRefreshControllerListener() = default;
};

} // namespace ztg
