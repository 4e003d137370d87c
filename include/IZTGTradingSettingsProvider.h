#pragma once
// The login's trading-settings provider (IZTGLoginRules::getTradingSettingsProvider):
// the trading limits and margin settings of the logged-in user, per instrument (by name)
// and account.
//
// Ownership: reference counted; the getter that hands it out adds a reference the caller
// releases; getProgressiveMarginLevels returns a new object with one reference for the
// caller. Threads: any thread; every answer but the login-time settings (trailing steps,
// show-margin mode, three-level flag) is read from the current tables.
// No call fails: what cannot be answered (no tables, an unknown instrument, no account
// where one is needed) gives -1 (integers), 2 (market status), -1.0 (margins), false or an
// empty level list.
#include "IAddRef.h"
#include "IZTGAccountRow.h"
#include "IZTGProgressiveMarginLevels.h"

class ZTG_API IZTGTradingSettingsProvider : public IAddRef
{
public:
    IZTGTradingSettingsProvider(const IZTGTradingSettingsProvider &);
    IZTGTradingSettingsProvider(IZTGTradingSettingsProvider &&);
    IZTGTradingSettingsProvider &operator=(const IZTGTradingSettingsProvider &);
    IZTGTradingSettingsProvider &operator=(IZTGTradingSettingsProvider &&);
    ~IZTGTradingSettingsProvider() override;

    /// The least distances of stop and limit rates from the market, in points.
    virtual int getCondDistStopForTrade(const char *instrument) = 0;
    virtual int getCondDistLimitForTrade(const char *instrument) = 0;
    virtual int getCondDistEntryStop(const char *instrument) = 0;
    virtual int getCondDistEntryLimit(const char *instrument) = 0;
    /// The least order amount: a whole multiple of the base unit size, at least one unit.
    virtual int getMinQuantity(const char *instrument, IZTGAccountRow *account) = 0;
    virtual int getMaxQuantity(const char *instrument, IZTGAccountRow *account) = 0;
    virtual int getBaseUnitSize(const char *instrument, IZTGAccountRow *account) = 0;
    /// 1 open (trading status empty or beginning with "C"), 0 otherwise, 2 unknown.
    virtual int getMarketStatus(const char *instrument) = 0;
    /// The bounds of a fluctuating trailing step ("TRAILING_FLUCTUATE_PTS_MIN", "..._MAX").
    virtual int getMinTrailingStep() = 0;
    virtual int getMaxTrailingStep() = 0;
    /// "SHOW_MR": 1 "EMR", 2 "MMR", 3 "LMR", 4 "ALL", 0 otherwise.
    virtual int getShowMRMode() = 0;
    virtual double getMMR(const char *instrument, IZTGAccountRow *account) = 0;
    /// The three margin figures; true when they differ, false when they are equal or not
    /// known.
    virtual bool getMargins(const char *instrument, IZTGAccountRow *account, double *margin1, double *margin2,
                            double *margin3) = 0;
    virtual IZTGProgressiveMarginLevels *getProgressiveMarginLevels(const char *instrument, IZTGAccountRow *account) = 0;
    virtual bool isThreeLevelMarginUsed(IZTGAccountRow *account) = 0;
    virtual bool hasProgressiveMargin(const char *instrument, IZTGAccountRow *account) = 0;

protected:
    IZTGTradingSettingsProvider();
};
