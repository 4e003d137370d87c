#pragma once
// The login's permission checker (IZTGLoginRules::getPermissionChecker): what the server
// allows the logged-in user to do.
//
// Ownership: reference counted; the getter that hands it out adds a reference the caller
// releases. Threads: any thread.
#include "IAddRef.h"

class ZTG_API IZTGPermissionChecker : public IAddRef
{
public:
    IZTGPermissionChecker(const IZTGPermissionChecker &);
    IZTGPermissionChecker(IZTGPermissionChecker &&);
    IZTGPermissionChecker &operator=(const IZTGPermissionChecker &);
    IZTGPermissionChecker &operator=(IZTGPermissionChecker &&);
    ~IZTGPermissionChecker() override;

protected:
    IZTGPermissionChecker();
};
