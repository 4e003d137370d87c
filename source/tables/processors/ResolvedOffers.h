#pragma once
// What the offers' calculation looks up for an offer, kept under its OfferID so that a
// price update does not look the instrument and its conversion pairs up again by name:
// the instrument's record and entry, the offer's currencies and its conversion route.
//
// A kept resolution holds while the instruments table publishes no update (its version)
// and the set of priced offers gives no earlier path: the processor clears everything
// when an offer is added or removed and when one becomes priced. A route whose leg has
// lost its price is resolved again by the caller.
//
// Threads: the offers table's writer, and the trades table's calculation; resolutions
// are immutable once kept and shared out, and the map has its own lock, never held
// while looking anything up.
#include "calculators/ConversionPath.h"
#include "records/rows/OfferData.h"
#include "tables/instruments/InstrumentEntry.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ztg {

struct ResolvedOffer
{
    // What the resolution was made for.
    std::string instrumentName;
    std::string contractCurrency;
    std::string baseCurrency;

    std::shared_ptr<const InstrumentInfo> instrument;
    std::shared_ptr<InstrumentEntry> entry; // of the offer's OfferID; null when there is none
    ConversionRoute route;
    double pointSize = 0.0; // the offer's, and its number of decimals (none when not above 0)
    std::optional<int> pointDecimals;

    bool madeFor(const OfferData &offer, std::string_view base) const noexcept
    {
        return offer.Instrument == instrumentName && offer.ContractCurrency == contractCurrency &&
               baseCurrency == base;
    }
};

class ResolvedOffers
{
public:
    /// The resolution kept for the offer under the instruments table's present version, or null.
    std::shared_ptr<const ResolvedOffer> find(std::string_view offerID, const InstrumentsTableImpl &instruments) const;
    /// Keeps the resolution, made from what the instruments table held at that version.
    void keep(std::string_view offerID, std::shared_ptr<const ResolvedOffer> resolved,
              const InstrumentsTableImpl &instruments, std::uint64_t version);
    void clear();

private:
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using Map = std::unordered_map<std::string, std::shared_ptr<const ResolvedOffer>, TextHash, std::equal_to<>>;

    mutable std::mutex m_mutex;
    Map m_byOffer;
    const InstrumentsTableImpl *m_instruments = nullptr; // of the kept resolutions
    std::uint64_t m_version = 0;
};

} // namespace ztg
