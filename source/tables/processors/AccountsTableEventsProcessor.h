#pragma once
// The accounts table's processor. It keeps each account's GrossPL (the sum of its trades'
// GrossPL), Equity (Balance + GrossPL) and DayPL (Equity - M2MEquity - NonTradeEquity,
// to the cent), and through its MarginUpdater the used and usable margins. While a
// replaced row is being processed, changed events (its own, and those the trades
// processor or the margin update raise meanwhile) wait and fire afterwards in order.
// A replaced row and the row it replaces are handed to the session
// (TableSession::onAccountRowReplaced) last.
//
// Threads: the thread that writes the accounts or trades table, or applies a price
// change; the deferral is a plain flag and assumes that one writer. The accounts-
// properties listener may forward from the thread that changes that table.
#include "common/Ref.h"
#include "records/rows/AccountRow.h"
#include "tables/processors/AccountsPropertiesTableEventsProcessor.h"
#include "tables/processors/MarginUpdater.h"
#include "tables/processors/TableEventsProcessor.h"

#include <vector>

namespace ztg {

class AccountsTableEventsProcessor final : public TableEventsProcessor
{
public:
    AccountsTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager);
    ~AccountsTableEventsProcessor() override;

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override;
    void onDeleted(const char *rowID, IZTGRow *row) override;
    /// Every account's margins again, then the summary rows'.
    void onAccountPropertiesChanged() override;

    /// The account's GrossPL moves from oldGross to newGross; Equity and DayPL follow;
    /// withUsableMargin: the usable figures too; notify: a changed event.
    void updateAccountPL(bool notify, double oldGross, double newGross, AccountRow &row, bool withUsableMargin);
    /// Changed (AccountID, row) when enabled; held back while a replaced row is processed.
    void fireAccountChanged(AccountRow &row);

    MarginUpdater &marginUpdater() noexcept { return m_marginUpdater; }

private:
    void flushAccountChanges();
    /// The summed GrossPL of the account's trades already in the trades table.
    double tradesGrossPL(const AccountData &account) const;

    MarginUpdater m_marginUpdater;
    Ref<AccountsPropertiesTableEventsProcessor> m_propertiesListener;
    bool m_deferring = false;
    std::vector<Ref<AccountRow>> m_pending; // changed events held while deferring, in order
};

} // namespace ztg
