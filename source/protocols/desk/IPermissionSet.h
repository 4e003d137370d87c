#pragma once
// What the server's instrument record says of single permission codes (its Permissions
// text and its trading status), as the permission checker asks it.
// Threads: any thread; a set is complete before it is handed out and never changes.
namespace ztg {

class IPermissionSet
{
public:
    enum Answer : int { Unknown = 0, Allowed = 1, Denied = 2 };

    virtual ~IPermissionSet() = default;
    /// Unknown when the instrument says nothing of the code.
    virtual Answer getPermission(int code) const = 0;
};

} // namespace ztg
