#pragma once
// AccountMarginCalculator: the used margin of one account, offer by offer, from the
// amounts of its trades. Per offer the net amount |buy - sell| is charged in full and the
// hedged amount min(buy, sell) twice (both legs) at the hedge factor; with a ladder the
// hedged part climbs it from 0 and the net part from where the hedged part ends. The
// first total is the account's UsedMargin, the second its UsedMargin3.
//
// Made for one recalculation and filled once; neither the profile key nor the provider
// is owned (both outlive it). One thread; no lock.
#include "calculators/margin/IUsedMarginProvider.h"

#include <cstdint>
#include <map>
#include <string>

namespace ztg {

class AccountMarginCalculator
{
public:
    /// hedgePercent: the share of a hedged amount charged, in percent.
    AccountMarginCalculator(const char *profileKey, IUsedMarginProvider &provider, double hedgePercent) noexcept;

    void reset();
    /// Adds a trade's amount to its offer; false, changing nothing, when the offer has no
    /// margin data.
    bool addAmount(int64_t amount, const char *offerId, bool isBuy);
    /// What addAmount would add to the two totals, storing nothing; with no margin data
    /// first and second are left as they are.
    void calcMarginDelta(int64_t amount, const char *offerId, bool isBuy, double &first, double &second);
    void getTotals(double &first, double &second) const noexcept;
    /// The coefficient of the ladder level that holds the offer's larger side: 1 without
    /// a ladder, 0 without margin data.
    double getLadderCoefficient(const char *offerId);

private:
    struct OfferMarginEntry
    {
        int64_t buyAmount = 0;
        int64_t sellAmount = 0;
        double firstMargin = 0.0;
        double secondMargin = 0.0;
    };
    struct Margins
    {
        double first = 0.0;
        double second = 0.0;
    };

    OfferMarginEntry &findOrAddEntry(const char *offerId);
    std::shared_ptr<const MarginDescriptor> descriptorOf(const char *offerId);
    Margins offerMargins(const MarginDescriptor &descriptor, int64_t buy, int64_t sell) const;
    Margins flatMargins(const MarginDescriptor &descriptor, int64_t net, int64_t hedged) const;
    Margins ladderMargins(const MarginDescriptor &descriptor, int64_t net, int64_t hedged) const;

    const char *const m_profileKey;
    IUsedMarginProvider &m_provider;
    double m_firstTotal = 0.0;
    double m_secondTotal = 0.0;
    const double m_hedgeFactor;
    std::map<std::string, OfferMarginEntry, std::less<>> m_entries;
};

} // namespace ztg
