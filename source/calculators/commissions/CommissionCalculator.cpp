/*
 * Adds up the commission rules that apply to a position. selectCommissionCalculator picks the
 * calculator by instrument type; its calculate reads the offer's figures once, filters the rules
 * by stage and passes the remaining ones to the virtual calculateForDescription. That step turns a
 * rule into an amount by its unit, then applies the discount, the minimum where the unit has one,
 * and the rounding. The calculators keep no state, so whatever depends on the login comes in
 * through CommissionTerms.
 */
#include "calculators/commissions/CommissionCalculator.h"

#include "calculators/commissions/RoundHalfUp.h"
#include "calculators/commissions/ZTGCommissionDescription.h"
#include "common/Logging.h"
#include "common/Ref.h"
#include "records/rows/OfferRow.h"

#include <algorithm>

namespace ztg {
namespace {

constexpr int kNoConversion = 0;
constexpr int kNoConversionFound = -1;

bool ignoresStage(int unitType)
{
    // Rules of these two units pass the filter in takesPart whatever their stage, and their value
    // is not halved when they cover both stages.
    return unitType == CommissionUnitFixedAnyStage || unitType == CommissionUnitWithMinimum;
}

/// Whether a rule of that stage and unit takes part in a calculation of the stage asked.
bool takesPart(int requested, int stage, int unitType)
{
    if (ignoresStage(unitType))
        return true;
    if (requested == CommissionStageOpen)
        return stage == CommissionStageOpen || stage == CommissionStageOpenAndClose;
    if (requested == CommissionStageClose)
        return stage == CommissionStageClose || stage == CommissionStageOpenAndClose;
    // A request for neither single stage is a request for the whole, so one-stage rules of both
    // kinds count.
    return true;
}

/// A one-stage rule counts only for its own stage.
bool wrongStage(int requested, int stage)
{
    if (stage == CommissionStageOpenAndClose)
        return false;
    return (requested == CommissionStageOpen && stage != CommissionStageOpen) ||
           (requested == CommissionStageClose && stage != CommissionStageClose);
}

// The price a per-value rule uses when the caller gives none: the side the position
// trades at.
double marketPrice(int stage, bool isBuy, const CommissionOffer &offer)
{
    if (stage == CommissionStageOpen)
        return isBuy ? offer.ask : offer.bid;
    if (stage == CommissionStageClose)
        return isBuy ? offer.bid : offer.ask;
    // With no single stage asked there is no side to choose; a per-value rule without a caller's
    // rate then starts from 0, before discount and minimum.
    return 0;
}

} // namespace

double CommissionTerms::applyDiscount(double commission, IZTGCommissionDescription &description) const
{
    if (!discounts)
        return commission;
    return discounts->applyDiscount(commission, description.getDiscountPercent(), precision, serverTime);
}

CommissionOffer CommissionOffer::of(IZTGOfferRow &offer)
{
    CommissionOffer figures;
    figures.bid = offer.getBid();
    figures.ask = offer.getAsk();
    if (auto *own = dynamic_cast<OfferRow *>(&offer)) {
        const OfferData &data = own->data();
        // A host may ask while the offer's writer thread recomputes these.
        figures.contractMultiplier = readCell(data.ContractMultiplier);
        const double factor = readCell(data.ConversionFactor);
        // A factor of 0 would wipe out the commission and its minimum, so it counts as 1.
        figures.conversionFactor = factor != 0 ? factor : 1.0;
        const int mode = readCell(data.PipCostMode);
        // The factor is applied under a real conversion mode only; with 0 or -1 amounts stay
        // unconverted, even if the cell holds a factor.
        figures.converts = mode != kNoConversion && mode != kNoConversionFound;
    }
    return figures;
}

double CBaseCommissionCalculator::calculate(IZTGCommissionDescriptionsCollection *descriptions, int stage,
                                            bool isBuy, int amount, IZTGOfferRow *offer, double rate,
                                            const CommissionTerms &terms) const
{
    if (!descriptions || !offer)
        return 0;
    const CommissionOffer figures = CommissionOffer::of(*offer);
    double sum = 0;
    for (int i = 0; i < descriptions->size(); ++i) {
        const Ref<IZTGCommissionDescription> description = Ref<IZTGCommissionDescription>::adopt(descriptions->get(i));
        if (!description || !takesPart(stage, description->getStage(), description->getUnitType()))
            continue;
        // The virtual call is where shares depart from Forex and the other CFDs; the loop and its
        // rounding are common to all.
        sum = roundHalfUp(sum + calculateForDescription(*description, stage, isBuy, amount, figures, rate, terms),
                          terms.precision);
    }
    return sum;
}

double CBaseCommissionCalculator::calculateForDescription(IZTGCommissionDescription &description, int stage,
                                                          bool, int amount, const CommissionOffer &offer, double,
                                                          const CommissionTerms &terms) const
{
    const int ruleStage = description.getStage();
    const int unitType = description.getUnitType();
    double value = description.getValue();
    double minimum = description.getMinimum();
    if (!ignoresStage(unitType) && wrongStage(stage, ruleStage))
        return 0;
    bool withMinimum = false;
    switch (unitType) {
    case CommissionUnitPerAmount:
        value *= amount;
        break;
    case CommissionUnitFixed:
    case CommissionUnitFixedAnyStage:
        break;
    case CommissionUnitWithMinimum:
        withMinimum = true;
        // Value and minimum are converted together because they are compared below and must be in
        // the same currency.
        if (offer.converts) {
            value *= offer.conversionFactor;
            minimum *= offer.conversionFactor;
        }
        break;
    default:
        logUnknownUnitType();
        return 0;
    }
    // A rule for both stages charges half here: 0.05 per unit on an amount of 100 is 5, so 2.5
    // before the discount.
    if (ruleStage == CommissionStageOpenAndClose && !ignoresStage(unitType)) {
        value *= 0.5;
        minimum *= 0.5;
    }
    double result = terms.applyDiscount(value, description);
    // Taken after the discount, which therefore cannot push the charge below the minimum: 6
    // discounted to 4 with a minimum of 5 gives 5.
    if (withMinimum)
        result = std::max(minimum, result);
    return roundHalfUp(result, terms.precision);
}

double CCFDSharesCommissionCalculator::calculateForDescription(IZTGCommissionDescription &description, int stage,
                                                               bool isBuy, int amount,
                                                               const CommissionOffer &offer, double rate,
                                                               const CommissionTerms &terms) const
{
    const int ruleStage = description.getStage();
    // Unlike the base calculation, this check makes no exception for the units of ignoresStage: a
    // one-stage rule gives 0 when the other stage is asked.
    if (wrongStage(stage, ruleStage))
        return 0;
    double value = description.getValue();
    // Leaving here keeps a rule without a value from charging its minimum.
    if (value == 0)
        return 0;
    double minimum = description.getMinimum();
    const int unitType = description.getUnitType();
    // Halves only when one stage is asked; a request for the whole keeps the full value and
    // minimum. A minimum of 10 thus counts as 5 at the opening.
    if ((stage == CommissionStageOpen || stage == CommissionStageClose) && ruleStage == CommissionStageOpenAndClose &&
        !ignoresStage(unitType)) {
        value *= 0.5;
        minimum *= 0.5;
    }
    double result = 0;
    bool withMinimum = false;
    switch (unitType) {
    case CommissionUnitPerAmount:
        result = amount * value;
        break;
    case CommissionUnitSharesWithMinimum:
        result = amount * value;
        withMinimum = true;
        break;
    case CommissionUnitFixed:
    case CommissionUnitFixedAnyStage:
        result = value;
        break;
    case CommissionUnitWithMinimum:
        result = value;
        withMinimum = true;
        break;
    case CommissionUnitPerValue: {
        // A rate from the caller wins over the market; 0 stands for none given.
        const double price = rate != 0 ? rate : marketPrice(stage, isBuy, offer);
        // For 100 shares, a value of 0.001, a multiplier of 1 and a price of 50 this gives 5.
        result = amount * value * offer.contractMultiplier * price;
        withMinimum = true;
        break;
    }
    default:
        logUnknownUnitType();
        return 0;
    }
    // Only units with a minimum are converted; per-amount and fixed results are taken as they are.
    // A result of 5 with a factor of 1.1 becomes 5.5.
    if (withMinimum && offer.converts) {
        result *= offer.conversionFactor;
        minimum *= offer.conversionFactor;
    }
    // The discount works on an already rounded amount, and the outcome is rounded once more after
    // the minimum, so moving either rounding can change the last digit.
    result = terms.applyDiscount(roundHalfUp(result, terms.precision), description);
    if (withMinimum)
        result = std::max(minimum, result);
    return roundHalfUp(result, terms.precision);
}

void CBaseCommissionCalculator::logUnknownUnitType()
{
    // Tested first so that no record is written while the channel's info level is off.
    if (!logRecordEnabled(LogChannel::Common, kInfoLogLevel))
        return;
    writeLogRecord(LogChannel::Common, kInfoLogLevel, "CBaseCommissionCalculator found unknown commission type",
                   {"source\\commissions\\CommissionCalculator", __LINE__});
}

const CBaseCommissionCalculator *selectCommissionCalculator(IZTGOfferRow *offer)
{
    // One shared instance of each serves all callers: they hold no data and last until the program
    // ends, so the returned pointer must not be deleted.
    static const CForexCommissionCalculator forex;
    static const CCFDCommissionCalculator cfd;
    static const CCFDSharesCommissionCalculator shares;
    if (!offer)
        return nullptr;
    switch (static_cast<int>(offer->getInstrumentType())) {
    case 1:
        return &forex;
    // These types run the same base calculation as Forex; the separate class adds no behaviour.
    case 2: case 3: case 4: case 5: case 6: case 7: case 9:
        return &cfd;
    case 8:
        return &shares;
    default:
        return nullptr;
    }
}

} // namespace ztg
