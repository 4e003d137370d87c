#pragma once
// The calculators a session hands out for one login, made over its trade desk.
#include "IZTGInstrumentInfoProvider.h"
#include "IZTGPipCostCalculator.h"
#include "ZTGTypes.h"
#include "common/Ref.h"
#include "protocols/desk/TradeDesk.h"

namespace ztg {

/// The login's pip-cost calculator: only a login that keeps its tables (mode Yes) has one.
Ref<IZTGPipCostCalculator> createPipCostCalculator(TradeDesk *desk, ZTGTableManagerMode mode);

/// The login's instrument data; null without a trade desk.
Ref<IZTGInstrumentInfoProvider> createInstrumentInfoProvider(TradeDesk *desk);

} // namespace ztg
