#pragma once
// What a login brought with it (IZTGSession::getLoginRules): the Offers and Accounts
// tables as they were at login and the server's system properties, as responses the
// host reads with the ordinary readers, without sending a refresh.
//
// Ownership: every getter returns a reference the caller releases, or null.
// Threads: immutable once the login has completed; any thread may read it.
#include "IAddRef.h"
#include "IZTGResponse.h"
#include "ZTGTypes.h"

class IZTGPermissionChecker;
class IZTGTradingSettingsProvider;

class ZTG_API IZTGLoginRules : public IAddRef
{
public:
    IZTGLoginRules(const IZTGLoginRules &);
    IZTGLoginRules(IZTGLoginRules &&);
    IZTGLoginRules &operator=(const IZTGLoginRules &);
    IZTGLoginRules &operator=(IZTGLoginRules &&);
    ~IZTGLoginRules() override;

    /// Whether the login brought the table's contents.
    virtual bool isTableLoadedByDefault(ZTGTableType table) = 0;
    /// The table's contents at login (a refresh response, request id ""), or null.
    virtual IZTGResponse *getTableRefreshResponse(ZTGTableType table) = 0;
    /// The system properties at login (type GetSystemProperties, request id ""), or null.
    virtual IZTGResponse *getSystemSettingsResponse() = 0;
    /// The login's permission checker and trading-settings provider, or null.
    virtual IZTGPermissionChecker *getPermissionChecker() = 0;
    virtual IZTGTradingSettingsProvider *getTradingSettingsProvider() = 0;

protected:
    IZTGLoginRules();
};
