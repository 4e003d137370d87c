/*
 * Copies the optional parts of an order from the factory's values to parameters of a request.
 * Which values are present decides the outcome: a rate excludes peg values, a peg needs both its
 * type and its offset, and a trailing step needs something to trail. The functions that can refuse
 * record the reason as the factory's last error, so a caller only has to stop at the first false.
 */
#include "protocols/orders/OrderAttachments.h"

#include "common/MessageCatalogue.h"
#include "protocols/requests/RequestParameterId.h"

#include <cstring>

namespace ztg {
namespace {

constexpr int kPartiesValueParameter = -3;
constexpr int kSideWireId = 10;
constexpr int kPartiesWireId = 69;

const char *nameOf(OrderRequestFactory &factory, int id) { return factory.rules().getParameterName(id); }

bool present(OrderRequestFactory &factory, int id) { return factory.valueOf(id) != nullptr; }

/// Sets the id's wire name to its text; false when the id is absent.
bool setFromValue(OrderRequestFactory &factory, CommandRequest &request, int id)
{
    const char *text = factory.textOf(id);
    if (!text)
        return false;
    request.setParam(factory.wireName(id), text);
    return true;
}

/// The peg type and its offset, both present.
bool applyPeg(OrderRequestFactory &factory, CommandRequest &request, int pegTypeId, int pegOffsetId)
{
    // The caller must have checked that both peg values are present, as strcmp cannot take null.
    // The comparison is case-sensitive, so "o" is refused.
    const char *pegType = factory.textOf(pegTypeId);
    const char *code = std::strcmp(pegType, "O") == 0 ? "0" : std::strcmp(pegType, "M") == 0 ? "1" : nullptr;
    if (!code) {
        factory.setLastError(formatMustBeOorM(pegType));
        return false;
    }
    request.setParam(factory.wireName(pegTypeId), code);
    return setFromValue(factory, request, pegOffsetId);
}

} // namespace

bool applyStopAndLimit(OrderRequestFactory &factory, CommandRequest &request)
{
    // The order decides which error the host sees: a trailing step given with only a peg type is
    // refused for the step before the missing offset is noticed. Neither rate is needed, so an
    // order without stop or limit passes.
    return applyTrailingStep(factory, request, param::TrailStepStop, param::RateStop, param::PegTypeStop,
                             param::PegOffsetStop) &&
           applyAttachedRate(factory, request, param::RateStop, param::PegTypeStop, param::PegOffsetStop, false) &&
           applyAttachedRate(factory, request, param::RateLimit, param::PegTypeLimit, param::PegOffsetLimit, false);
}

bool applyAttachedRate(OrderRequestFactory &factory, CommandRequest &request, int rateId, int pegTypeId,
                       int pegOffsetId, bool rateNeeded)
{
    const bool rate = present(factory, rateId);
    const bool pegType = present(factory, pegTypeId);
    const bool pegOffset = present(factory, pegOffsetId);
    // Two cases share this error: a rate together with either peg value, and nothing at all when
    // the rate is needed.
    if ((rate && (pegType || pegOffset)) || (!rate && !pegType && !pegOffset && rateNeeded)) {
        factory.setLastError(
            formatEitherOrBoth(nameOf(factory, rateId), nameOf(factory, pegTypeId), nameOf(factory, pegOffsetId)));
        return false;
    }
    if (rate)
        return setFromValue(factory, request, rateId);
    if (!pegType && !pegOffset)
        return true;
    // Exactly one peg value is present here, and the error names the other: a type alone reports
    // the offset's name.
    if (pegType != pegOffset) {
        factory.setLastError(formatMustBeSpecified(nameOf(factory, pegType ? pegOffsetId : pegTypeId)));
        return false;
    }
    return applyPeg(factory, request, pegTypeId, pegOffsetId);
}

bool applyTrailingStep(OrderRequestFactory &factory, CommandRequest &request, int trailId, int rateId,
                       int pegTypeId, int pegOffsetId)
{
    if (!present(factory, trailId))
        return true;
    // A rate alone is enough, and so is a full peg pair; a peg type without its offset is not.
    if (!present(factory, rateId) && !(present(factory, pegTypeId) && present(factory, pegOffsetId))) {
        factory.setLastError(formatEitherOrBothTrailStepStop(nameOf(factory, rateId), nameOf(factory, pegTypeId),
                                                             nameOf(factory, pegOffsetId)));
        return false;
    }
    return setFromValue(factory, request, trailId);
}

bool applyRateRange(OrderRequestFactory &factory, CommandRequest &request)
{
    // Both are checked before either is set, so a missing RateMax does not leave RateMin alone on
    // the request.
    for (const int id : {param::RateMin, param::RateMax}) {
        if (!present(factory, id)) {
            factory.setLastError(formatRequiredParameter(nameOf(factory, id)));
            return false;
        }
    }
    setFromValue(factory, request, param::RateMin);
    setFromValue(factory, request, param::RateMax);
    return true;
}

bool applyLimitRate(OrderRequestFactory &factory, CommandRequest &request)
{
    const char *rate = factory.textOf(param::Rate);
    if (!rate) {
        factory.setLastError(formatRequiredParameter(nameOf(factory, param::Rate)));
        return false;
    }
    request.setParam("Rate", rate);
    return true;
}

void applySide(OrderRequestFactory &factory, CommandRequest &request, OrderSide side, bool stopSide)
{
    // Equality covers both "1" cases: buy and stop give true == true, sell and limit give false ==
    // false. A buy on the limit side gives true == false, hence "-1".
    const bool up = (side == OrderSide::Buy) == stopSide;
    request.setParam(factory.wireParameter(kSideWireId), up ? "1" : "-1");
}

void applyCustomId(OrderRequestFactory &factory, CommandRequest &request)
{
    // The result is dropped because an absent custom id is no error.
    setFromValue(factory, request, param::CustomID);
}

void applyPartiesValue(OrderRequestFactory &factory, CommandRequest &request)
{
    if (const char *parties = factory.textOf(kPartiesValueParameter))
        request.setParam(factory.wireParameter(kPartiesWireId), parties);
}

} // namespace ztg
