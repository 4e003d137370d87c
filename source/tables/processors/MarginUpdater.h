#pragma once
// MarginUpdater: the margins of the accounts, their trades and the summary rows, rebuilt
// from all of an account's trades on every update (nothing is kept between updates).
// Each trade carries what its amount added to its offer's margin at its turn in opening-
// time order; the account the sum over its offers (UsedMargin, UsedMargin3), and from it
// and its Equity the usable margin and both percentages; a summary row the sums of its
// offer's trades by side. Hedged amounts are charged only for MaintenanceType "Y".
//
// Owned by the accounts table's processor; a plain pointer to the manager, which owns
// that table. Threads: the thread that writes the tables; no lock of its own (the tables
// guard themselves).
#include "calculators/margin/AccountMarginCalculator.h"
#include "records/rows/AccountRow.h"
#include "tables/processors/UsedMarginProvider.h"

namespace ztg {

class MarginUpdater
{
public:
    explicit MarginUpdater(ICommonTableManager *manager) noexcept : m_manager(manager), m_provider(manager) {}

    /// Every account recalculated, a changed event for each whose UsedMargin moved;
    /// false without an accounts table.
    bool updateAccountsMargin();
    /// The account's margins and its trades'; whether its UsedMargin changed.
    bool recalcAccount(AccountRow &account);
    /// Each summary row's UsedMarginBuy, UsedMarginSell and UsedMargin from its offer's trades.
    void updateSummary();

    /// UsableMargin and both percentages from Equity, UsedMargin and UsedMargin3.
    static void updateUsableMargin(AccountRow &account);
    /// The old row's UsedMargin and UsedMargin3 into the new one, usable figures after.
    static void copyAccountMargins(AccountRow &old, AccountRow &account);

private:
    void updateAccountMargin(AccountRow &account, AccountMarginCalculator &calculator);
    static void resetAccountMargin(AccountRow &account);

    ICommonTableManager *const m_manager;
    UsedMarginProvider m_provider;
};

} // namespace ztg
