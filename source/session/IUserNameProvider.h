#pragma once
// The user name of a login, for IZTGSession::getUserName.
namespace ztg {

class IUserNameProvider
{
public:
    virtual ~IUserNameProvider() = default;
    /// The user name; valid while the provider lives; never null.
    virtual const char *getUserName() const = 0;
};

} // namespace ztg
