/*
 * Makes a login's calculators over its trade desk, or returns an empty reference when the login
 * cannot have one, so callers must test the result before using it.
 */
#include "calculators/SessionCalculators.h"

#include "calculators/ZTGInstrumentInfoProvider.h"
#include "calculators/ZTGPipCostCalculator.h"

namespace ztg {

Ref<IZTGPipCostCalculator> createPipCostCalculator(TradeDesk *desk, ZTGTableManagerMode mode)
{
    if (!desk || mode != Yes)
        return {};
    return makeRef<ZTGPipCostCalculator>(desk);
}

Ref<IZTGInstrumentInfoProvider> createInstrumentInfoProvider(TradeDesk *desk)
{
    if (!desk)
        return {};
    return makeRef<ZTGInstrumentInfoProvider>(desk);
}

} // namespace ztg
