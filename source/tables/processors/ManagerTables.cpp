#include "tables/processors/ManagerTables.h"

#include "tables/manager/AccountsPropertiesOwner.h"

namespace ztg {

Ref<InstrumentsTableImpl> instrumentsTableOf(ICommonTableManager *manager)
{
    const Ref<InstrumentsTable> table = Ref<InstrumentsTable>::adopt(manager ? manager->getInstrumentsTable() : nullptr);
    return Ref<InstrumentsTableImpl>::share(dynamic_cast<InstrumentsTableImpl *>(table.get()));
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
