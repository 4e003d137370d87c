/*
 * Resolves a profile key and an offer id into one margin descriptor by a chain of table lookups.
 * The accounts-properties record comes first, then the offer row, whose Instrument text is the key
 * into the instruments table. A missing link ends the chain with null, so a descriptor is never
 * half filled.
 */
#include "tables/processors/UsedMarginProvider.h"

#include "tables/processors/ManagerTables.h"

namespace ztg {

namespace {
constexpr int kForexType = 1;
}

std::shared_ptr<const MarginDescriptor> UsedMarginProvider::getUsedMargin(const char *profileKey, const char *offerId)
{
    const Ref<AccountsPropertiesTable> properties = accountsPropertiesOf(m_manager);
    if (!properties || !profileKey || !offerId)
        return nullptr;
    const std::optional<AccountPropertiesRecord> record = properties->findRecord(profileKey, offerId);
    if (!record)
        return nullptr;
    const Ref<GenericOffersTable> offers = managerTable<GenericOffersTable>(m_manager);
    const Ref<OfferRow> offer = findTableRow(offers.get(), offerId);
    const Ref<InstrumentsTableImpl> instruments = instrumentsTableOf(m_manager);
    if (!offer || !instruments)
        return nullptr;
    const std::shared_ptr<const InstrumentInfo> instrument =
        instruments->findByInstrument(offer->data().Instrument.c_str());
    if (!instrument)
        return nullptr;
    // Allocated anew on each call and returned as const, so callers holding an earlier descriptor
    // keep its figures unchanged.
    auto descriptor = std::make_shared<MarginDescriptor>();
    descriptor->ladder = m_parser.parse(record->Ladder.c_str());
    descriptor->marginRate = record->Margin1;
    descriptor->secondMarginRate = record->Margin2;
    descriptor->baseUnitSize = instrument->BaseUnitSize;
    descriptor->forex = instrument->InstrumentType == kForexType;
    return descriptor;
}

} // namespace ztg
