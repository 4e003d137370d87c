#pragma once
// The tables of one account's table manager. ByAccountTable<Table> is a table of the
// session-wide kind whose refresh request asks for its account only; SingleAccountTable
// holds one row, a copy of the account's row with its calculated columns zeroed, and is
// Refreshed by its manager once the manager's other tables exist (the account's events
// processor then computes the columns again over them).
// Threads: as the tables they extend.
#include "IZTGRequestFactory.h"
#include "records/rows/AccountRow.h"
#include "tables/manager/ManagedTables.h"

#include <memory>
#include <string>

namespace ztg {

template <class Table>
class ByAccountTable final : public Table
{
public:
    ByAccountTable(ICommonTableManager *manager, TableLoadContext *context, std::string accountId)
        : Table(manager, context), m_accountId(std::move(accountId))
    {
    }

    IZTGRequest *createRefreshRequest(IZTGRequestFactory *factory) override
    {
        return factory ? factory->createRefreshTableRequestByAccount(this->getType(), m_accountId.c_str()) : nullptr;
    }

private:
    const std::string m_accountId;
};

using OrdersByAccountTable = ByAccountTable<ManagedTable<GenericOrdersTable>>;
using TradesByAccountTable = ByAccountTable<TradesTable>;
using ClosedTradesByAccountTable = ByAccountTable<ManagedTable<GenericClosedTradesTable>>;

class SingleAccountTable final : public AccountsTable
{
public:
    SingleAccountTable(ICommonTableManager *manager, TableLoadContext *context, const AccountRow &account)
        : AccountsTable(manager, context),
          m_copy(makeRef<AccountRow>(std::make_unique<AccountData>(account.data()), false))
    {
        zeroCalculatedColumns(*m_copy);
    }

    /// The copy into the table, which is Refreshed; called once the manager's other tables
    /// exist, since the account's events processor reads them.
    void loadCopy()
    {
        addRow(m_copy.get());
        m_copy = nullptr;
        setStatus(Refreshed); // recomputes the account from the accounts properties
    }

    void refresh() override {}

private:
    static void zeroCalculatedColumns(AccountRow &row)
    {
        // The bits are the columns' places in the accounts table's column list.
        AccountData &data = row.data();
        data.changedColumns.assign(data.UsedMargin, 0.0, 6);
        row.setUsedMargin3(0);
        row.setGrossPL(0);
        row.setDayPL(0);
        row.setEquity(0);
        row.setUsableMargin(0);
        data.changedColumns.assign(data.UsableMarginInPercentage, 0, 23);
        data.changedColumns.assign(data.UsableMaintMarginInPercentage, 0, 24);
    }

    Ref<AccountRow> m_copy; // until loadCopy
};

} // namespace ztg
