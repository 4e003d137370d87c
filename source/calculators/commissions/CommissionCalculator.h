#pragma once
// The commission of a position from its rules, by the offer's instrument type: Forex
// (1) and the CFDs (2 to 7 and 9) share CBaseCommissionCalculator, shares (8) have
// CCFDSharesCommissionCalculator. Each rule that applies to the stage asked (0 open, 1
// close, other: both) adds its amount, the sum rounded half up at every step; a rule
// of a unit the calculator does not know is logged and adds 0.
//
// Pure but for the log line: any thread. The offer's figures are read once per call.
#include "IZTGCommissionsProvider.h"
#include "calculators/commissions/DiscountCommissionCalculator.h"

namespace ztg {

/// What a calculation needs of its login: the base currency's precision and the discount
/// calendars at the server's time (none: no discount).
struct CommissionTerms
{
    int precision = 0;
    const DiscountCommissionCalculator *discounts = nullptr;
    double serverTime = 0;

    double applyDiscount(double commission, IZTGCommissionDescription &description) const;
};

/// The figures of the offer a calculation reads.
struct CommissionOffer
{
    double bid = 0;
    double ask = 0;
    double contractMultiplier = 1.0;
    /// Multiplies an amount in the offer's quote currency into the base currency.
    double conversionFactor = 1.0;
    bool converts = false;

    /// The library's own offer rows give their pip-cost conversion and multiplier; any
    /// other row converts nothing and has a multiplier of 1.
    static CommissionOffer of(IZTGOfferRow &offer);
};

class CBaseCommissionCalculator
{
public:
    virtual ~CBaseCommissionCalculator() = default;

    /// 0 without descriptions or offer.
    double calculate(IZTGCommissionDescriptionsCollection *descriptions, int stage, bool isBuy, int amount,
                     IZTGOfferRow *offer, double rate, const CommissionTerms &terms) const;

protected:
    virtual double calculateForDescription(IZTGCommissionDescription &description, int stage, bool isBuy,
                                           int amount, const CommissionOffer &offer, double rate,
                                           const CommissionTerms &terms) const;
    static void logUnknownUnitType();
};

class CForexCommissionCalculator final : public CBaseCommissionCalculator
{
};

class CCFDCommissionCalculator final : public CBaseCommissionCalculator
{
};

class CCFDSharesCommissionCalculator final : public CBaseCommissionCalculator
{
protected:
    double calculateForDescription(IZTGCommissionDescription &description, int stage, bool isBuy, int amount,
                                   const CommissionOffer &offer, double rate,
                                   const CommissionTerms &terms) const override;
};

/// The calculator of the offer's instrument type; null for no offer or a type outside 1..9.
const CBaseCommissionCalculator *selectCommissionCalculator(IZTGOfferRow *offer);

} // namespace ztg
