#pragma once
// The parts of an order request that several order builders share: the attached stop
// and limit (a rate, or a peg type with its offset), trailing steps, rate ranges, the
// limit rate, the stop or limit side, the host's custom id and party value.
// Each reads the factory's values and sets wire-named parameters on the request; those
// returning bool give false with the factory's last error saying why, and then set
// nothing of their own. Run on the factory's thread.
#include "protocols/requests/HostValueReading.h"
#include "protocols/orders/OrderRequestFactory.h"

namespace ztg {

/// The trailing stop, then the attached stop and limit; false at the first that fails.
bool applyStopAndLimit(OrderRequestFactory &factory, CommandRequest &request);
/// A rate (rateId), or a peg type ("O" sent as "0", "M" as "1") with its offset. Both
/// absent: true, unless the rate is needed.
bool applyAttachedRate(OrderRequestFactory &factory, CommandRequest &request, int rateId, int pegTypeId,
                       int pegOffsetId, bool rateNeeded);
/// A trailing step (trailId) needs the rate or both peg values it trails; absent: true.
bool applyTrailingStep(OrderRequestFactory &factory, CommandRequest &request, int trailId, int rateId,
                       int pegTypeId, int pegOffsetId);
/// RateMin and RateMax, both needed.
bool applyRateRange(OrderRequestFactory &factory, CommandRequest &request);
/// Rate, needed, as "Rate".
bool applyLimitRate(OrderRequestFactory &factory, CommandRequest &request);
/// "Side": a buy on the stop side and a sell on the limit side are "1", the others "-1".
void applySide(OrderRequestFactory &factory, CommandRequest &request, OrderSide side, bool stopSide);
/// CustomID under its wire name, when present.
void applyCustomId(OrderRequestFactory &factory, CommandRequest &request);
/// The host's party value (-3) as "Parties", when present.
void applyPartiesValue(OrderRequestFactory &factory, CommandRequest &request);

} // namespace ztg
