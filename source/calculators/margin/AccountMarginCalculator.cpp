/*
 * Keeps the buy and sell amounts of each offer together with the margins they last produced, and
 * two running totals that are the sums of those margins. Adding an amount swaps the offer's old
 * share of the totals for a recalculated one, because a trade's margin depends on what it hedges
 * and can't simply be added. Each calculation asks the provider for the offer's descriptor, splits
 * the amounts into net and hedged, and charges them flat or through a LadderWalker.
 */
#include "calculators/margin/AccountMarginCalculator.h"

#include "calculators/margin/LadderWalker.h"

#include <algorithm>

namespace ztg {

AccountMarginCalculator::AccountMarginCalculator(const char *profileKey, IUsedMarginProvider &provider,
                                                 double hedgePercent) noexcept
    : m_profileKey(profileKey ? profileKey : ""), m_provider(provider), m_hedgeFactor(hedgePercent / 100.0)
{
}

void AccountMarginCalculator::reset()
{
    m_firstTotal = 0.0;
    m_secondTotal = 0.0;
    m_entries.clear();
}

bool AccountMarginCalculator::addAmount(int64_t amount, const char *offerId, bool isBuy)
{
    // Looked up before the entry, so a refused offer leaves no entry behind.
    const std::shared_ptr<const MarginDescriptor> descriptor = descriptorOf(offerId);
    if (!descriptor)
        return false;
    OfferMarginEntry &entry = findOrAddEntry(offerId);
    (isBuy ? entry.buyAmount : entry.sellAmount) += amount;
    m_firstTotal -= entry.firstMargin;
    m_secondTotal -= entry.secondMargin;
    const Margins margins = offerMargins(*descriptor, entry.buyAmount, entry.sellAmount);
    entry.firstMargin = margins.first;
    entry.secondMargin = margins.second;
    m_firstTotal += margins.first;
    m_secondTotal += margins.second;
    return true;
}

void AccountMarginCalculator::calcMarginDelta(int64_t amount, const char *offerId, bool isBuy, double &first,
                                              double &second)
{
    // The result can be negative, as a trade on the other side may hedge. With rate 0.02 and
    // factor 0.25, buy 300 costs 6; adding sell 100 gives 200 * 0.02 + 2 * (100 * 0.02 * 0.25) =
    // 5, a delta of -1.
    const std::shared_ptr<const MarginDescriptor> descriptor = descriptorOf(offerId);
    if (!descriptor)
        return;
    // An offer not met before gets a zero entry here, which leaves the totals unchanged.
    const OfferMarginEntry &entry = findOrAddEntry(offerId);
    const Margins margins = offerMargins(*descriptor, entry.buyAmount + (isBuy ? amount : 0),
                                         entry.sellAmount + (isBuy ? 0 : amount));
    first = margins.first - entry.firstMargin;
    second = margins.second - entry.secondMargin;
}

void AccountMarginCalculator::getTotals(double &first, double &second) const noexcept
{
    first = m_firstTotal;
    second = m_secondTotal;
}

double AccountMarginCalculator::getLadderCoefficient(const char *offerId)
{
    const std::shared_ptr<const MarginDescriptor> descriptor = descriptorOf(offerId);
    if (!descriptor)
        return 0.0;
    // Must come before the walker, which reads level 0 without checking that it exists.
    if (descriptor->hasNoLadderLevels())
        return 1.0;
    const OfferMarginEntry &entry = findOrAddEntry(offerId);
    LadderWalker walker(*descriptor->ladder);
    // The larger side equals hedged plus net, the point where the ladder climb ends. On
    // "0:1|100:1.5|500:2" a larger side of 300 gives 1.5, and exactly 500 gives 2.
    walker.start(std::max(entry.buyAmount, entry.sellAmount));
    return walker.currentCoefficient();
}

AccountMarginCalculator::OfferMarginEntry &AccountMarginCalculator::findOrAddEntry(const char *offerId)
{
    // The map's transparent comparison finds a string_view directly, so a std::string is built
    // only for a new offer.
    const std::string_view key = offerId ? offerId : "";
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    return m_entries.emplace(std::string(key), OfferMarginEntry{}).first->second;
}

std::shared_ptr<const MarginDescriptor> AccountMarginCalculator::descriptorOf(const char *offerId)
{
    return m_provider.getUsedMargin(m_profileKey, offerId ? offerId : "");
}

AccountMarginCalculator::Margins AccountMarginCalculator::offerMargins(const MarginDescriptor &descriptor, int64_t buy,
                                                                       int64_t sell) const
{
    const int64_t net = buy > sell ? buy - sell : sell - buy;
    // The larger side less the net is the smaller side: buy 300 and sell 100 give net 200 and
    // hedged 300 - 200 = 100.
    const int64_t hedged = std::max(buy, sell) - net;
    return descriptor.hasNoLadderLevels() ? flatMargins(descriptor, net, hedged)
                                          : ladderMargins(descriptor, net, hedged);
}

AccountMarginCalculator::Margins AccountMarginCalculator::flatMargins(const MarginDescriptor &descriptor, int64_t net,
                                                                      int64_t hedged) const
{
    const double n = static_cast<double>(net);
    const double h = static_cast<double>(hedged);
    return {n * descriptor.marginRate + 2 * ((h * descriptor.marginRate) * m_hedgeFactor),
            n * descriptor.secondMarginRate + 2 * ((h * descriptor.secondMarginRate) * m_hedgeFactor)};
}

// With buy 300, sell 100, rate 0.02, factor 0.5 and ladder "0:1|100:1.5|500:2", the hedged 100
// fills the first level and costs 2 * (100 * 0.02 * 0.5) = 2. The net 200 starts at 100, in the
// 1.5 level, and costs 300 * 0.02 = 6, so the first margin is 8.
AccountMarginCalculator::Margins AccountMarginCalculator::ladderMargins(const MarginDescriptor &descriptor, int64_t net,
                                                                        int64_t hedged) const
{
    Margins margins;
    LadderWalker walker(*descriptor.ladder);
    // Each chunk of amount from position on, weighted by its level's coefficient, to charge.
    auto climb = [&walker](int64_t position, int64_t amount, auto charge) {
        walker.start(position);
        for (int64_t remaining = amount; remaining > 0;) {
            double coefficient = 0.0;
            const int64_t chunk = walker.nextChunk(remaining, coefficient);
            charge(static_cast<double>(chunk) * coefficient);
            remaining -= chunk;
        }
    };
    // The hedged legs climb from 0, both charged at the hedge factor.
    climb(0, hedged, [&](double x) {
        margins.first += 2 * ((x * descriptor.marginRate) * m_hedgeFactor);
        margins.second += 2 * ((x * descriptor.secondMarginRate) * m_hedgeFactor);
    });
    // The net amount climbs on from where the hedged amount ends.
    climb(hedged, net, [&](double x) {
        margins.first += x * descriptor.marginRate;
        margins.second += x * descriptor.secondMarginRate;
    });
    return margins;
}

} // namespace ztg
