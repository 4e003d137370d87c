#include "tables/processors/ManagerTables.h"

namespace ztg {

Ref<InstrumentsTableImpl> instrumentsTableOf(ICommonTableManager *manager)
{
    const Ref<InstrumentsTable> table = Ref<InstrumentsTable>::adopt(manager ? manager->getInstrumentsTable() : nullptr);
    return Ref<InstrumentsTableImpl>::share(dynamic_cast<InstrumentsTableImpl *>(table.get()));
}

std::shared_ptr<InstrumentEntry> instrumentEntryOf(ICommonTableManager *manager, const char *offerId)
{
    const Ref<InstrumentsTableImpl> instruments = instrumentsTableOf(manager);
    return instruments ? instruments->findEntry(offerId) : nullptr;
}

} // namespace ztg
