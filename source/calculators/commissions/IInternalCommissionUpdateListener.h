#pragma once
// What the commission controller tells the session and the commissions provider.
// Called on the thread that changed the status, outside the controller's locks; a
// listener may call the controller back. The listener outlives its registration.
namespace ztg {

class IInternalCommissionUpdateListener
{
public:
    /// Every transition, also to the same status, with the old and the new status.
    virtual void onCommissionStatusChanged(int oldStatus, int newStatus) = 0;
    /// An account's trading profile was replaced (its commissions are reloading).
    virtual void onCommissionsReleased() = 0;

protected:
    ~IInternalCommissionUpdateListener() = default;
};

} // namespace ztg
