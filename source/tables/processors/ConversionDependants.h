#pragma once
// Which offers convert their pip cost through which currency pairs, so that a changed
// offer recomputes only the offers priced through it instead of walking the whole table.
// Each offer is filed under the pairs its present path reads (by its PipCostMode): the
// quote or base pair into the base currency, or the four legs of a cross through USD and
// EUR. Offers without a path are kept apart: any pair of their currencies may give one.
//
// Threads: the offers table's writer files and looks up; calcOffer may also run from the
// trades table's calculation, so the index keeps its own lock.
#include "records/rows/OfferRow.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ztg {

/// splitSymbol's reading of an offer's name, without copies.
struct CurrencyViews
{
    std::string_view base;
    std::string_view quote;
};

CurrencyViews currenciesOf(const OfferData &offer);

class ConversionDependants
{
public:
    /// Files the offer under the pairs of its present conversion path.
    void track(const OfferData &offer, std::string_view baseCurrency);
    void forget(std::string_view offerID);
    /// The ids of the offers filed under the pair (in either order) and of the offers
    /// without a path, the changed offer's own id left out; none (every offer is a
    /// candidate) while some offer is filed under another base currency.
    std::optional<std::vector<std::string>> candidatesFor(const CurrencyViews &pair, std::string_view baseCurrency,
                                                          std::string_view changedID) const;

private:
    /// The pairs a path reads, each as "X/Y" with X before Y (short texts: no heap).
    struct PathPairs
    {
        std::array<std::string, 4> keys;
        int count = 0;
        bool pathless = false;
    };
    /// What an offer's pairs follow from, and the pairs filed for it.
    struct Filed
    {
        int mode = 0;
        std::string base;
        std::string quote;
        std::string baseCurrency;
        PathPairs pairs;
        bool sameSource(int mode, const CurrencyViews &own, std::string_view baseCurrency) const;
    };
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    template <class Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
    using Ids = std::vector<std::string>;

    static PathPairs pairsOf(int mode, const CurrencyViews &own, std::string_view baseCurrency);
    /// A pair's key, "X/Y" with X before Y, built on the stack when it is short: a price
    /// change looks its pair up without a heap text.
    class PairKey
    {
    public:
        PairKey(std::string_view one, std::string_view other);
        std::string_view view() const noexcept;

    private:
        std::array<char, 24> m_short;
        std::string m_long; // a key longer than m_short
        std::size_t m_size = 0;
    };
    static std::string pairKey(std::string_view one, std::string_view other);
    void file(const std::string &offerID, const PathPairs &pairs);
    void unfile(const std::string &offerID, const PathPairs &pairs);
    void countBaseCurrency(const std::string &baseCurrency, int change);

    mutable std::mutex m_mutex;
    TextMap<Filed> m_byOffer;
    TextMap<Ids> m_byPair;
    Ids m_pathless;
    TextMap<int> m_offersByBaseCurrency; // how many offers are filed under each
};

} // namespace ztg
