/*
 * Keeps the calculated figures of account rows in step with their trades, and decides when
 * listeners hear of a change. An added row takes its P/L from the trades already present, while a
 * replacing row inherits it from the row before. Both then go through the margin updater, or copy
 * the old margins when nothing relevant moved. Changed events pass through fireAccountChanged,
 * which queues them during a replacement until flushAccountChanges sends them.
 */
#include "tables/processors/AccountsTableEventsProcessor.h"

#include "common/Logging.h"
#include "protocols/desk/TableSession.h"
#include "tables/processors/ManagerTables.h"
#include "tables/processors/RowComparison.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <cmath>

namespace ztg {

namespace {
// Smallest move of HedgeMarginPCT that counts: from 50 to 50.0000005 is below it, so the old
// margins are kept.
constexpr double kHedgeMarginMove = 1e-06;
}

AccountsTableEventsProcessor::AccountsTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager)
    : TableEventsProcessor(table, manager), m_marginUpdater(manager)
{
    if (const Ref<AccountsPropertiesTable> properties = accountsPropertiesOf(manager))
        m_propertiesListener = makeRef<AccountsPropertiesTableEventsProcessor>(properties.get(), *this);
}

AccountsTableEventsProcessor::~AccountsTableEventsProcessor()
{
    // The listener holds a plain pointer to this processor and the table may keep the listener
    // alive, so forwarding has to end here.
    if (m_propertiesListener)
        m_propertiesListener->stop();
}

void AccountsTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    auto &account = *static_cast<AccountRow *>(row); // the table stores only its own rows
    logExport("Adding an account %s (%p) to %p", rowID ? rowID : "", static_cast<void *>(row),
              static_cast<void *>(manager()));
    // Trades that came before the account count from the start.
    updateAccountPL(false, account.data().GrossPL, tradesGrossPL(account.data()), account, false);
    account.setEventsProcessor(this);
    m_marginUpdater.recalcAccount(account);
    fireAdded(rowID, row);
}

void AccountsTableEventsProcessor::onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous)
{
    auto &account = *static_cast<AccountRow *>(row);
    auto *old = static_cast<AccountRow *>(previous);
    logExport("Account changed from %p to %p", static_cast<void *>(previous), static_cast<void *>(row));
    // From here until the flush no changed event goes out, so listeners do not see the row with
    // half its figures filled in.
    m_deferring = true;
    // The new row arrives without the trades' P/L: the old row's carries over.
    updateAccountPL(false, account.data().GrossPL, old ? old->data().GrossPL : 0.0, account, false);
    if (old)
        old->setEventsProcessor(nullptr);
    account.setEventsProcessor(this);
    // Compared only after the P/L is carried over; otherwise the missing GrossPL, Equity and DayPL
    // would count as changes.
    const bool changed = compareRowColumns(account, previous);
    const double oldHedge = old ? old->data().HedgeMarginPCT : 0.0;
    // Without an old row there are no margins to copy, so they are always calculated. This branch
    // raises an event even when the comparison found no difference.
    if (!old || std::fabs(account.data().HedgeMarginPCT - oldHedge) > kHedgeMarginMove) {
        m_marginUpdater.recalcAccount(account);
        fireAccountChanged(account);
    } else {
        MarginUpdater::copyAccountMargins(*old, account);
        if (changed)
            fireAccountChanged(account);
    }
    flushAccountChanges();
    if (TableSession *session = manager() ? manager()->getSession() : nullptr)
        session->onAccountRowReplaced(&account, old);
}

void AccountsTableEventsProcessor::onDeleted(const char *rowID, IZTGRow *row)
{
    static_cast<AccountRow *>(row)->setEventsProcessor(nullptr);
    fireDeleted(rowID, row);
}

void AccountsTableEventsProcessor::onAccountPropertiesChanged()
{
    // The summary is touched only when the margin update reports true.
    if (m_marginUpdater.updateAccountsMargin())
        m_marginUpdater.updateSummary();
}

void AccountsTableEventsProcessor::updateAccountPL(bool notify, double oldGross, double newGross, AccountRow &row,
                                                   bool withUsableMargin)
{
    const AccountData &a = row.data();
    // Works by difference, so one trade can move the total without summing the others: at GrossPL
    // 100, a trade going from 30 to 45 gives 115. With Balance 1000 Equity is 1115, and with
    // M2MEquity 1090 and NonTradeEquity 0 DayPL is 25.
    const double gross = a.GrossPL - oldGross + newGross;
    const double equity = a.Balance + gross;
    const double day = equity - a.M2MEquity - a.NonTradeEquity;
    row.setGrossPL(gross);
    row.setEquity(equity);
    // Negative zero also equals 0.0, so it is stored as plain zero.
    row.setDayPL(day == 0.0 ? 0.0 : roundHalfAwayFromZero(day, 2));
    if (withUsableMargin)
        MarginUpdater::updateUsableMargin(row);
    if (notify)
        fireAccountChanged(row);
}

void AccountsTableEventsProcessor::fireAccountChanged(AccountRow &row)
{
    if (m_deferring) {
        // The queue holds a reference, so the row lives until the flush. A row queued twice fires
        // twice.
        m_pending.push_back(Ref<AccountRow>::share(&row));
        return;
    }
    fireChanged(row.data().AccountID.c_str(), &row);
}

void AccountsTableEventsProcessor::flushAccountChanges()
{
    // The flag is cleared and the queue emptied before firing, so an event raised by a listener
    // goes out at once and cannot alter the list being walked.
    m_deferring = false;
    std::vector<Ref<AccountRow>> pending;
    pending.swap(m_pending);
    for (const Ref<AccountRow> &row : pending)
        fireChanged(row->data().AccountID.c_str(), row.get());
}

double AccountsTableEventsProcessor::tradesGrossPL(const AccountData &account) const
{
    const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(manager());
    double sum = 0.0;
    // Without a trades table the account starts from a GrossPL of 0.
    if (!trades)
        return sum;
    forEachFound<TradeRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return trades->getNextGenericRowByColumnValue("AccountID", account.AccountID.c_str(), iterator, row);
        },
        [&](TradeRow &trade) {
            sum += trade.data().GrossPL;
            return true;
        });
    return sum;
}

} // namespace ztg
