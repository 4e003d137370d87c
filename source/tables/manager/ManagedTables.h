#pragma once
// The seven tables of the table manager. Accounts, offers, closed trades and a dealer's
// orders load with one refresh request. A trader's orders and trades are asked for
// account by account (accounts of AccountKind 38 left out); a customer's, and a trader's
// without accounts yet, with one request. Messages are never asked for: the table is
// Refreshed from the start and filled by pushes. The summary's load is the trades'
// load, and it takes every status the trades table takes.
#include "tables/manager/ManagedTable.h"

#include <string>
#include <vector>

namespace ztg {

using AccountsTable = ManagedTable<GenericAccountsTable>;
using OffersTable = ManagedTable<GenericOffersTable>;
using ClosedTradesTable = ManagedTable<GenericClosedTradesTable>;
using OrdersDealerTable = ManagedTable<GenericOrdersTable>;

class MessagesTable final : public ManagedTable<GenericMessagesTable>
{
public:
    MessagesTable(ICommonTableManager *manager, TableLoadContext *context) : ManagedTable(manager, context)
    {
        this->setStatus(Refreshed);
    }
    void refresh() override {}
};

class OrdersTable final : public ManagedTable<GenericOrdersTable>
{
public:
    using ManagedTable::ManagedTable;
    void refresh() override;
};

class TradesTable : public ManagedTable<GenericTradesTable>
{
public:
    using ManagedTable::ManagedTable;
    void refresh() override;
    /// The summary table takes the same status.
    void setStatus(ZTGTableStatus status) override;
};

class SummaryTable final : public ManagedTable<GenericSummaryTable>
{
public:
    using ManagedTable::ManagedTable;
    /// The trades table's load.
    void refresh() override;
};

} // namespace ztg
