/*
 * Computes what one pip is worth in the base currency. getPipCost takes the contract figures from
 * the instrument's offer and hands them to calcPipCost, which sizes the pip in the contract's own
 * currency, finds a conversion path and converts along it. A failure at any step reaches the
 * caller as not-a-number.
 */
#include "calculators/ZTGPipCostCalculator.h"

#include "calculators/ConversionPath.h"
#include "calculators/OfferLookup.h"

#include <algorithm>

namespace ztg {

namespace {
// Not-a-number compares unequal even to itself, so callers have to test for it with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kForex = 1;
} // namespace

Ref<ICommonTableManager> ZTGPipCostCalculator::manager() const
{
    return Ref<ICommonTableManager>::adopt(m_desk ? m_desk->getTablesManager() : nullptr);
}

double ZTGPipCostCalculator::getPipCost(IZTGAccountRow *account, const char *instrument, double price1, double price2)
{
    if (!account || !instrument || !m_desk)
        return kNaN;
    const Ref<IZTGOfferTableRow> offer = findOfferByInstrument(manager().get(), instrument);
    if (!offer)
        return kNaN;
    const std::optional<ZTGInternalPipcostRelatedFields> fields =
        calcPipCost(*account, instrument, offer->getContractMultiplier(), offer->getPointSize(),
                    offer->getContractCurrency(), price1, price2);
    return fields ? fields->pipCost : kNaN;
}

std::optional<ZTGInternalPipcostRelatedFields> ZTGPipCostCalculator::calcPipCost(
    IZTGAccountRow &account, const char *instrument, double contractMultiplier, double pointSize,
    const char *contractCurrency, double price1, double price2)
{
    const Ref<ICommonTableManager> tables = manager();
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(tables.get(), instrument);
    // A record also proves that tables is not null, because findInstrument gives null without a
    // manager; the dereference below relies on this.
    if (!info)
        return std::nullopt;
    // Forex takes the larger unit size: 1000 on the account and 10000 on the instrument give
    // 10000, and a point size of 0.0001 then makes a pip of 1. Other types multiply: 1 unit with a
    // multiplier of 10 gives 10.
    const double units = info->InstrumentType == kForex
                             ? static_cast<double>(std::max(account.getBaseUnitSize(), info->BaseUnitSize))
                             : info->BaseUnitSize * contractMultiplier;
    const ConversionPath path = findConversionPath(tables.get(), splitSymbol(instrument, contractCurrency),
                                                   tables->getBaseCurrency(), info->InstrumentType);
    // The two prices count only through their mean: each stands for both sides here.
    const double mean = (price1 + price2) * 0.5;
    const PipCostFigures figures = convertPipValue(path, units * pointSize, mean, mean);
    ZTGInternalPipcostRelatedFields fields;
    // Stored before the check, so an unpriced result still tells which path was chosen.
    fields.conversionMode = figures.mode;
    if (!figures.priced)
        return fields;
    fields.conversionRate = figures.rate;
    if (figures.pip != 0.0)
        fields.pipCost = figures.pip;
    return fields;
}

} // namespace ztg
