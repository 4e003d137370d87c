/*
 * Answers which offers may need a new pip cost when the price of one currency pair moves, without
 * scanning all offers. track derives the pairs an offer converts through and files its id under
 * each, forget takes it out again, and candidatesFor reads the lists. One mutex covers all the
 * maps; file, unfile and countBaseCurrency do not lock and rely on their caller holding it.
 */
#include "tables/processors/ConversionDependants.h"

#include "calculators/ConversionPath.h"

#include <algorithm>

namespace ztg {

namespace {

constexpr std::array<std::string_view, 2> kCrossCurrencies = {"USD", "EUR"};

// Removes the first match only, which is enough because file keeps an id once per pair; a missing
// id is ignored.
void eraseId(std::vector<std::string> &ids, const std::string &id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

} // namespace

// EUR/USD splits into EUR and USD; a name without a slash becomes the base, with ContractCurrency
// as the quote. The views point into the offer and must not outlive it.
CurrencyViews currenciesOf(const OfferData &offer)
{
    std::string_view name = offer.Instrument.view();
    // A longer name is treated as empty, so it has no slash and only ContractCurrency remains.
    if (name.size() > 31)
        name = {};
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos)
        return {name, offer.ContractCurrency.view()};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

ConversionDependants::PairKey::PairKey(std::string_view one, std::string_view other)
{
    // Sorting makes the key independent of direction: USD with EUR and EUR with USD both give
    // EUR/USD.
    if (other < one)
        std::swap(one, other);
    m_size = one.size() + 1 + other.size();
    // The string is sized only when the key does not fit the fixed buffer, so a usual short key
    // needs no allocation. view repeats this size test and must stay in line with it.
    if (m_size > m_short.size())
        m_long.resize(m_size);
    char *at = m_size > m_short.size() ? m_long.data() : m_short.data();
    at = std::copy(one.begin(), one.end(), at);
    *at++ = '/';
    std::copy(other.begin(), other.end(), at);
}

std::string_view ConversionDependants::PairKey::view() const noexcept
{
    // Points into the key itself, so it is valid only while the PairKey lives.
    return {m_size > m_short.size() ? m_long.data() : m_short.data(), m_size};
}

std::string ConversionDependants::pairKey(std::string_view one, std::string_view other)
{
    return std::string(PairKey(one, other).view());
}

bool ConversionDependants::Filed::sameSource(int otherMode, const CurrencyViews &own,
                                             std::string_view otherBaseCurrency) const
{
    // Exactly the inputs of pairsOf are compared: if all are equal, the filed pairs are still
    // right.
    return mode == otherMode && base == own.base && quote == own.quote && baseCurrency == otherBaseCurrency;
}

ConversionDependants::PathPairs ConversionDependants::pairsOf(int mode, const CurrencyViews &own,
                                                              std::string_view baseCurrency)
{
    PathPairs pairs;
    switch (mode) {
    case pipCostMode::QuotePair:
        pairs.keys[pairs.count++] = pairKey(own.quote, baseCurrency);
        break;
    case pipCostMode::BasePair:
        pairs.keys[pairs.count++] = pairKey(own.base, baseCurrency);
        break;
    case pipCostMode::QuoteCross:
    case pipCostMode::BaseCross: {
        const std::string_view from = mode == pipCostMode::QuoteCross ? own.quote : own.base;
        // Both routes are filed, as either may be used. Quote JPY with base currency USD gives
        // JPY/USD, USD/USD, EUR/JPY and EUR/USD.
        for (const std::string_view via : kCrossCurrencies) {
            pairs.keys[pairs.count++] = pairKey(from, via);
            pairs.keys[pairs.count++] = pairKey(via, baseCurrency);
        }
        break;
    }
    case pipCostMode::NoPath:
        pairs.pathless = true;
        break;
    // Other modes file no pair and are not pathless, so such an offer is never a candidate, though
    // its base currency is still counted.
    default:
        break;
    }
    return pairs;
}

void ConversionDependants::track(const OfferData &offer, std::string_view baseCurrency)
{
    const std::string_view id = offer.OfferID.view();
    const int mode = offer.PipCostMode;
    const CurrencyViews own = currenciesOf(offer);
    std::lock_guard lock(m_mutex);
    auto filed = m_byOffer.find(id);
    if (filed != m_byOffer.end()) {
        if (filed->second.sameSource(mode, own, baseCurrency))
            return; // the usual price change: the path did not change
        // Must come before the entry is overwritten: the old pairs are the only record of the
        // lists that hold this id.
        unfile(filed->first, filed->second.pairs);
        countBaseCurrency(filed->second.baseCurrency, -1);
    } else {
        filed = m_byOffer.emplace(std::string(id), Filed{}).first;
    }
    Filed &entry = filed->second;
    entry.mode = mode;
    entry.base.assign(own.base);
    entry.quote.assign(own.quote);
    entry.baseCurrency.assign(baseCurrency);
    entry.pairs = pairsOf(mode, own, baseCurrency);
    file(filed->first, entry.pairs);
    countBaseCurrency(entry.baseCurrency, 1);
}

void ConversionDependants::countBaseCurrency(const std::string &baseCurrency, int change)
{
    const auto counted = m_offersByBaseCurrency.try_emplace(baseCurrency, 0).first;
    counted->second += change;
    // Entries at zero are dropped so that the map's size is the number of base currencies in use,
    // which candidatesFor depends on.
    if (counted->second == 0)
        m_offersByBaseCurrency.erase(counted);
}

void ConversionDependants::forget(std::string_view offerID)
{
    std::lock_guard lock(m_mutex);
    const auto filed = m_byOffer.find(offerID);
    if (filed == m_byOffer.end())
        return;
    // The entry goes last, since both calls here still read its id, pairs and base currency.
    unfile(filed->first, filed->second.pairs);
    countBaseCurrency(filed->second.baseCurrency, -1);
    m_byOffer.erase(filed);
}

void ConversionDependants::file(const std::string &offerID, const PathPairs &pairs)
{
    for (int i = 0; i < pairs.count; ++i) {
        Ids &ids = m_byPair[pairs.keys[i]];
        // For example, quote EUR crossing to USD yields EUR/USD by way of USD and again by way of
        // EUR.
        if (std::find(ids.begin(), ids.end(), offerID) == ids.end()) // a cross may name a pair twice
            ids.push_back(offerID);
    }
    if (pairs.pathless)
        m_pathless.push_back(offerID);
}

void ConversionDependants::unfile(const std::string &offerID, const PathPairs &pairs)
{
    for (int i = 0; i < pairs.count; ++i) {
        const auto found = m_byPair.find(pairs.keys[i]);
        // Also the normal case for a pair named twice, when its first pass already removed the
        // emptied list.
        if (found == m_byPair.end())
            continue;
        eraseId(found->second, offerID);
        if (found->second.empty())
            m_byPair.erase(found);
    }
    if (pairs.pathless)
        eraseId(m_pathless, offerID);
}

std::optional<std::vector<std::string>> ConversionDependants::candidatesFor(const CurrencyViews &pair,
                                                                            std::string_view baseCurrency,
                                                                            std::string_view changedID) const
{
    std::vector<std::string> ids;
    std::lock_guard lock(m_mutex);
    // One base currency is the usual case: it is compared, not hashed.
    const bool filedUnderAnother = m_offersByBaseCurrency.size() > 1 ||
                                   (m_offersByBaseCurrency.size() == 1 && m_offersByBaseCurrency.begin()->first != baseCurrency);
    // No value means the index cannot answer for this base currency, as some offer is filed under
    // another; the caller must not read it as an empty list, which means no offer is affected.
    if (filedUnderAnother)
        return std::nullopt;
    // No offer converting through another pair (a few forex offers of the base currency):
    // no key to build.
    if (!m_byPair.empty())
        if (const auto filed = m_byPair.find(PairKey(pair.base, pair.quote).view()); filed != m_byPair.end())
            ids = filed->second;
    // Offers without a path are candidates for every pair. They have no pairs of their own, so no
    // id is added twice.
    ids.insert(ids.end(), m_pathless.begin(), m_pathless.end());
    // The offer whose change started the question is left out.
    std::erase(ids, changedID);
    return ids;
}

} // namespace ztg
