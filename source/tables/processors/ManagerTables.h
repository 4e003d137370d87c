#pragma once
// The tables of a processor's manager as the library's own table classes, for the
// processors that read or write rows of other tables.
#include "common/Ref.h"
#include "tables/generic/GenericTables.h"
#include "tables/generic/ManagerLink.h"
#include "tables/instruments/InstrumentsTableImpl.h"
#include "tables/manager/AccountsPropertiesOwner.h"

#include <memory>

namespace ztg {

/// The manager's instruments table, or null (no manager, no table, another kind).
Ref<InstrumentsTableImpl> instrumentsTableOf(ICommonTableManager *manager);

/// The instruments table on whose entries the offers' price events fire: the one offer
/// rows are made with (a dealer's manager of one account keeps other instruments of its
/// own), or the manager's instruments table for a manager without one.
Ref<InstrumentsTableImpl> pricedInstrumentsOf(ICommonTableManager *manager);

/// The manager's accounts-properties table, or null (no manager, or one that owns none).
Ref<AccountsPropertiesTable> accountsPropertiesOf(ICommonTableManager *manager);

/// The entry of that OfferID in the manager's instruments table, or null.
std::shared_ptr<InstrumentEntry> instrumentEntryOf(ICommonTableManager *manager, const char *offerId);

/// The manager's table of Table's type, or null.
template <class Table>
Ref<Table> managerTable(ICommonTableManager *manager)
{
    const Ref<IZTGTable> table = Ref<IZTGTable>::adopt(manager ? manager->getTableByType(Table::kType) : nullptr);
    return Ref<Table>::share(dynamic_cast<Table *>(table.get()));
}

template <class Table>
Ref<Table> managerTable(const HeldManager &manager)
{
    return managerTable<Table>(manager.get());
}

/// The row of that id in the table, as its row class, or null.
template <class Table>
Ref<typename Table::RowType> findTableRow(Table *table, const char *rowId)
{
    typename Table::R *found = nullptr;
    if (!table || !rowId || !table->findRow(rowId, found))
        return {};
    return Ref<typename Table::RowType>::adopt(static_cast<typename Table::RowType *>(found));
}

/// Walks the rows the search (iterator, found) gives, as their row class, while visit
/// returns true.
template <class Row, class Search, class Visit>
void forEachFound(Search search, Visit visit)
{
    IZTGTableIterator iterator;
    IZTGRow *found = nullptr;
    while (search(iterator, found)) {
        const Ref<Row> row = Ref<Row>::adopt(static_cast<Row *>(found));
        if (!visit(*row))
            return;
    }
}

} // namespace ztg
