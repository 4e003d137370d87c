#pragma once
// What the single-sign-on and separate-session code reads of a login: its server address.
#include <string>

namespace ztg {

class ILoginData
{
public:
    virtual ~ILoginData() = default;
    /// A copy of the server address given to the login.
    virtual std::string getURL() const = 0;
};

} // namespace ztg
