#pragma once
// The offers table's processor. For each added or changed offer it completes a changed
// row from the row it replaces where the update carried no value, fills the pip cost in
// the base currency (with its bid and ask variants, conversion mode and factor), the
// change directions, DefaultSortOrder and FractionalPipSize, then fires the instrument's
// price event (so the rows priced by the offer recompute first) and the table's event.
// An unchanged row fires neither. When an offer that can serve as a conversion pair
// changes, the offers converted through it, and those it may give an earlier path,
// recompute and fire their price event; an index of the pairs each offer converts
// through keeps a price change from visiting the offers that do not depend on it.
//
// Threads: the offers table's writing thread; calcOffer also runs from the trades
// table's calculation, which holds the offers table's lock meanwhile.
#include "records/rows/OfferRow.h"
#include "tables/processors/ConversionDependants.h"
#include "tables/processors/ResolvedOffers.h"
#include "tables/processors/TableEventsProcessor.h"

#include <atomic>
#include <optional>
#include <string>

namespace ztg {

class OffersTableEventsProcessor final : public TableEventsProcessor
{
public:
    OffersTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) noexcept
        : TableEventsProcessor(table, manager)
    {
    }

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override;
    void onDeleted(const char *rowID, IZTGRow *row) override;

    /// Fills the offer's calculated fields in place; fires nothing. An offer whose
    /// instrument is unknown is left as it is; so are its pip-cost fields when its path
    /// divides by its own price and a price is 0.
    void calcOffer(OfferRow &row);

private:
    /// What a calculation reads from the manager: read once for all the offers that one
    /// price change recomputes. No owner (the manager is going) or no instruments table:
    /// nothing is calculated.
    struct CalculationContext
    {
        HeldManager owner;
        std::string baseCurrency;
        Ref<InstrumentsTableImpl> instruments;
        Ref<IZTGOffersTable> offers;
        OfferRow *changed = nullptr; // the offer whose change is being passed on: the stored row of its id
    };
    CalculationContext calculationContext() const;

    /// calcOffer: what the offer was resolved to, or null (unknown instrument, no context).
    std::shared_ptr<const ResolvedOffer> calculate(OfferRow &row, const CalculationContext &context);
    /// reused: the offer's kept resolution served.
    std::shared_ptr<const ResolvedOffer> fillCalculatedFields(OfferRow &row, const CalculationContext &context,
                                                              bool &reused);
    /// The offer's resolution, with its route's rate at the present prices.
    std::shared_ptr<const ResolvedOffer> resolve(const OfferData &offer, const CalculationContext &context,
                                                 double &rate, bool &reused);
    std::shared_ptr<const ResolvedOffer> resolveAfresh(const OfferData &offer, const CalculationContext &context);
    /// resolved: the offer's resolution, whose entry saves looking it up; may be null.
    void firePriceEvent(const OfferRow &row, const ResolvedOffer *resolved);
    /// newlyPriced: the changed offer was not priced before (just added, or its mid was 0),
    /// so it may open a path that comes before the one an offer uses. The change's own
    /// context serves (not copied), its changed offer set to this one.
    void recalcConvertedOffers(OfferRow &changed, bool newlyPriced, CalculationContext &context);

    /// The processor's table as the offers table it is, cast once.
    IZTGOffersTable *offersTable();

    ConversionDependants m_dependants;
    ResolvedOffers m_resolved;
    std::atomic<IZTGOffersTable *> m_offersTable{nullptr}; // set on first use: the same cast each time
};

/// The offer's FractionalPipSize: Digits less the number of decimals of the point size;
/// `current` for a point size not above 0.
int fractionalPipSize(int digits, double pointSize, int current);

/// The number of decimals of a point size (0.0001 gives 4), rounded; none for a point size
/// not above 0 or not finite.
std::optional<int> pointSizeDecimals(double pointSize);

} // namespace ztg
