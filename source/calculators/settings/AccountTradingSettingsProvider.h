#pragma once
// AccountTradingSettingsProvider: the trading settings of one account (a dealer's view
// of it): a trader's provider over that account's table manager, asked with its own
// account wherever an operation takes one, whatever account the caller passes.
//
// Ownership: born with one reference; owns its wrapped provider and holds one reference
// on the account row. Threads: any thread, as the wrapped provider.
#include "ZTGTypes.h"
#include "calculators/settings/TradingSettingsProvider.h"

namespace ztg {

class AccountTradingSettingsProvider final : public TThreadSafeAddRefImpl<IZTGTradingSettingsProvider>
{
public:
    AccountTradingSettingsProvider(Ref<IZTGSystemPropertiesReader> properties, Ref<ICommonTableManager> manager,
                                   Ref<IZTGAccountRow> account)
        : m_settings(makeRef<TradingSettingsProvider>(std::move(properties), std::move(manager), UserTrader)),
          m_account(std::move(account))
    {
        m_settings->init();
    }

    int getCondDistStopForTrade(const char *instrument) override { return m_settings->getCondDistStopForTrade(instrument); }
    int getCondDistLimitForTrade(const char *instrument) override { return m_settings->getCondDistLimitForTrade(instrument); }
    int getCondDistEntryStop(const char *instrument) override { return m_settings->getCondDistEntryStop(instrument); }
    int getCondDistEntryLimit(const char *instrument) override { return m_settings->getCondDistEntryLimit(instrument); }
    int getMinQuantity(const char *instrument, IZTGAccountRow *) override
    {
        return m_settings->getMinQuantity(instrument, m_account.get());
    }
    int getMaxQuantity(const char *instrument, IZTGAccountRow *) override
    {
        return m_settings->getMaxQuantity(instrument, m_account.get());
    }
    int getBaseUnitSize(const char *instrument, IZTGAccountRow *) override
    {
        return m_settings->getBaseUnitSize(instrument, m_account.get());
    }
    int getMarketStatus(const char *instrument) override { return m_settings->getMarketStatus(instrument); }
    int getMinTrailingStep() override { return m_settings->getMinTrailingStep(); }
    int getMaxTrailingStep() override { return m_settings->getMaxTrailingStep(); }
    int getShowMRMode() override { return m_settings->getShowMRMode(); }
    double getMMR(const char *instrument, IZTGAccountRow *) override { return m_settings->getMMR(instrument, m_account.get()); }
    bool getMargins(const char *instrument, IZTGAccountRow *, double *margin1, double *margin2, double *margin3) override
    {
        return m_settings->getMargins(instrument, m_account.get(), margin1, margin2, margin3);
    }
    IZTGProgressiveMarginLevels *getProgressiveMarginLevels(const char *instrument, IZTGAccountRow *account) override
    {
        return m_settings->getProgressiveMarginLevels(instrument, account);
    }
    bool isThreeLevelMarginUsed(IZTGAccountRow *) override { return m_settings->isThreeLevelMarginUsed(m_account.get()); }
    bool hasProgressiveMargin(const char *instrument, IZTGAccountRow *account) override
    {
        return m_settings->hasProgressiveMargin(instrument, account);
    }

private:
    ~AccountTradingSettingsProvider() override = default;

    const Ref<TradingSettingsProvider> m_settings;
    const Ref<IZTGAccountRow> m_account;
};

} // namespace ztg
