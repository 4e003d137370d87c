#pragma once
// TradingSettingsProvider: the login's trading limits per instrument and account, read
// from the instruments table, the account row, the accounts-properties records and a few
// system properties. init reads the login-time settings once: the fluctuating trailing
// step bounds ("TRAILING_FLUCTUATE_PTS_MIN"/"_MAX", taken only when the whole text is a
// number that fits 32 bits), the show-margin mode ("SHOW_MR") and the three-level margin
// flag ("THREE_LEVEL_MARGIN" exactly "Y"). A dealer's provider answers no margin figures.
//
// Ownership: born with one reference; holds one on its system properties and its table
// manager (either may be null: every per-instrument answer is then "not available").
// Threads: any thread. The settings are atomics written by init on the login thread;
// every other answer reads the tables (which guard themselves) through copies.
#include "IZTGSystemPropertiesReader.h"
#include "IZTGTradingSettingsProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/InstrumentsTable.h"

#include <atomic>
#include <memory>
#include <optional>

namespace ztg {

class TradingSettingsProvider final : public TThreadSafeAddRefImpl<IZTGTradingSettingsProvider>
{
public:
    /// userKind: the ZTGUserKind the answers are for.
    TradingSettingsProvider(Ref<IZTGSystemPropertiesReader> properties, Ref<ICommonTableManager> manager,
                            unsigned userKind);

    void init();

    int getCondDistStopForTrade(const char *instrument) override { return getCondDist(instrument, true, false); }
    int getCondDistLimitForTrade(const char *instrument) override { return getCondDist(instrument, false, false); }
    int getCondDistEntryStop(const char *instrument) override { return getCondDist(instrument, true, true); }
    int getCondDistEntryLimit(const char *instrument) override { return getCondDist(instrument, false, true); }
    int getMinQuantity(const char *instrument, IZTGAccountRow *account) override;
    int getMaxQuantity(const char *instrument, IZTGAccountRow *account) override;
    int getBaseUnitSize(const char *instrument, IZTGAccountRow *account) override;
    int getMarketStatus(const char *instrument) override;
    int getMinTrailingStep() override { return m_minTrailingStep.load(); }
    int getMaxTrailingStep() override { return m_maxTrailingStep.load(); }
    int getShowMRMode() override { return m_showMarginMode.load(); }
    double getMMR(const char *instrument, IZTGAccountRow *account) override;
    bool getMargins(const char *instrument, IZTGAccountRow *account, double *margin1, double *margin2,
                    double *margin3) override;
    IZTGProgressiveMarginLevels *getProgressiveMarginLevels(const char *instrument, IZTGAccountRow *account) override;
    bool isThreeLevelMarginUsed(IZTGAccountRow *account) override;
    bool hasProgressiveMargin(const char *instrument, IZTGAccountRow *account) override;

private:
    ~TradingSettingsProvider() override = default;

    int getCondDist(const char *instrument, bool stop, bool entry);
    /// The instrument's record, or null without tables or for an unknown name.
    std::shared_ptr<const InstrumentInfo> findInstrument(const char *instrument);
    /// The accounts-properties record of the account's profile and the offer, or none.
    std::optional<AccountPropertiesRecord> findMarginRecord(IZTGAccountRow &account, const InstrumentInfo &info);
    /// The margin of one record as getMMR reads it: Margin2 with three-level margin, else
    /// Margin1, times the ladder's multiplier when there is a ladder.
    double chosenMargin(const AccountPropertiesRecord &record) const;
    bool isDealer() const;

    const Ref<IZTGSystemPropertiesReader> m_properties;
    const Ref<ICommonTableManager> m_manager;
    const unsigned m_mode;
    std::atomic<int> m_minTrailingStep{30};
    std::atomic<int> m_maxTrailingStep{500};
    std::atomic<int> m_showMarginMode{0};
    std::atomic<bool> m_threeLevelMargin{false};
};

} // namespace ztg
