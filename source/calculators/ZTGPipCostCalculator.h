#pragma once
// The session's IZTGPipCostCalculator: finds the instrument and its offer through the
// trade desk's table manager and converts the pip value into the base currency along the
// first path the offers table prices (ConversionPath). Nothing is cached: every call
// follows the offers table's current prices.
// Ownership: holds the trade desk with a reference. Threads: any; no lock of its own.
#include "IZTGPipCostCalculator.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/TradeDesk.h"

#include <limits>
#include <optional>

namespace ztg {

/// What one pip-cost computation gives: the path's code, the pip cost (not-a-number when
/// none or 0) and the conversion rate.
struct ZTGInternalPipcostRelatedFields
{
    int conversionMode = -1;
    double pipCost = std::numeric_limits<double>::quiet_NaN();
    double conversionRate = std::numeric_limits<double>::quiet_NaN();
};

class ZTGPipCostCalculator final : public TThreadSafeAddRefImpl<IZTGPipCostCalculator>
{
public:
    explicit ZTGPipCostCalculator(TradeDesk *desk) : m_desk(Ref<TradeDesk>::share(desk)) {}

    double getPipCost(IZTGAccountRow *account, const char *instrument, double price1, double price2) override;

    /// Empty when the instrument is unknown; the pip cost stays not-a-number when the
    /// path needs the prices' mean and it is 0.
    std::optional<ZTGInternalPipcostRelatedFields> calcPipCost(IZTGAccountRow &account, const char *instrument,
                                                               double contractMultiplier, double pointSize,
                                                               const char *contractCurrency, double price1,
                                                               double price2);

private:
    Ref<ICommonTableManager> manager() const;

    const Ref<TradeDesk> m_desk;
};

} // namespace ztg
