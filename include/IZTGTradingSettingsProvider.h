#pragma once
// The login's trading-settings provider (IZTGLoginRules::getTradingSettingsProvider):
// the trading limits and margin settings of the logged-in user.
//
// Ownership: reference counted; the getter that hands it out adds a reference the caller
// releases. Threads: any thread.
#include "IAddRef.h"

class ZTG_API IZTGTradingSettingsProvider : public IAddRef
{
public:
    IZTGTradingSettingsProvider(const IZTGTradingSettingsProvider &);
    IZTGTradingSettingsProvider(IZTGTradingSettingsProvider &&);
    IZTGTradingSettingsProvider &operator=(const IZTGTradingSettingsProvider &);
    IZTGTradingSettingsProvider &operator=(IZTGTradingSettingsProvider &&);
    ~IZTGTradingSettingsProvider() override;

protected:
    IZTGTradingSettingsProvider();
};
