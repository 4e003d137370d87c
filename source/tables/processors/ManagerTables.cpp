#include "tables/processors/ManagerTables.h"

#include "common/ExactTypeCast.h"
#include "tables/manager/AccountsPropertiesOwner.h"
#include "tables/manager/TableLoadContext.h"

namespace ztg {

namespace {

// Nearly every instruments table is of the class itself, which its type identity tells
// without a walk of the class graph; the tables of a per-account manager derive from it.
InstrumentsTableImpl *asImplementation(InstrumentsTable *table)
{
    return castPreferringExact<InstrumentsTableImpl>(table);
}

} // namespace

Ref<InstrumentsTableImpl> instrumentsTableOf(ICommonTableManager *manager)
{
    const Ref<InstrumentsTable> table = Ref<InstrumentsTable>::adopt(manager ? manager->getInstrumentsTable() : nullptr);
    return Ref<InstrumentsTableImpl>::share(asImplementation(table.get()));
}

Ref<InstrumentsTableImpl> pricedInstrumentsOf(ICommonTableManager *manager)
{
    auto *context = dynamic_cast<TableLoadContext *>(manager);
    const Ref<InstrumentsTable> offers = context ? context->offerInstruments() : nullptr;
    if (auto *priced = asImplementation(offers.get()))
        return Ref<InstrumentsTableImpl>::share(priced);
    return instrumentsTableOf(manager);
}

Ref<AccountsPropertiesTable> accountsPropertiesOf(ICommonTableManager *manager)
{
    auto *owner = dynamic_cast<AccountsPropertiesOwner *>(manager);
    return owner ? Ref<AccountsPropertiesTable>::share(&owner->accountsProperties()) : Ref<AccountsPropertiesTable>{};
}

std::shared_ptr<InstrumentEntry> instrumentEntryOf(ICommonTableManager *manager, const char *offerId)
{
    const Ref<InstrumentsTableImpl> instruments = instrumentsTableOf(manager);
    return instruments ? instruments->findEntry(offerId) : nullptr;
}

} // namespace ztg
