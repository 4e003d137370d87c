/*
 * Resolves an instrument name to its offer in two steps: the instruments table gives the record,
 * and the OfferID in that record is the key into the offers table. A missing manager, table,
 * record or row ends the search with null.
 */
#include "calculators/OfferLookup.h"

#include "protocols/desk/InstrumentsTable.h"

namespace ztg {

std::shared_ptr<const InstrumentInfo> findInstrument(ICommonTableManager *manager, const char *instrument)
{
    if (!manager || !instrument)
        return nullptr;
    const Ref<InstrumentsTable> instruments = Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable());
    return instruments ? instruments->findByInstrument(instrument) : nullptr;
}

Ref<IZTGOfferTableRow> findOfferRow(ICommonTableManager *manager, const char *offerId)
{
    if (!manager || !offerId)
        return {};
    const Ref<IZTGOffersTable> offers = Ref<IZTGOffersTable>::adopt(manager->getOffersTable());
    IZTGOfferTableRow *found = nullptr;
    if (!offers || !offers->findRow(offerId, found))
        return {};
    return Ref<IZTGOfferTableRow>::adopt(found);
}

Ref<IZTGOfferTableRow> findOfferByInstrument(ICommonTableManager *manager, const char *instrument)
{
    // Holding the record in info keeps the OfferID text valid while the offers table is searched.
    const std::shared_ptr<const InstrumentInfo> info = findInstrument(manager, instrument);
    return info ? findOfferRow(manager, info->OfferID.c_str()) : Ref<IZTGOfferTableRow>{};
}

} // namespace ztg
