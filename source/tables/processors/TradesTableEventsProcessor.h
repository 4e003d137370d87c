#pragma once
// The trades table's processor. It fills each trade's Close, PL (pips), GrossPL (base
// currency, rounded to its precision), Instrument, Stop, Limit, their order ids, TrailRate,
// TrailStep and CloseCommission; links each trade to its offer's price event so that a
// price change recomputes it; keeps the per-offer summary rows, the account's P/L and,
// through the accounts processor's margin updater, every margin; and fires the table's
// added, changed and deleted events.
//
// Threads: the trades table's writing thread, or through the price link the offers
// table's. Locks: the instruments table's price-link mutex only around connecting and
// disconnecting a trade (m_priceLinks is guarded by it); the offers table's lock around the
// part of a calculation that reads the offer's pip-cost figures, taken only when it is
// free or already the caller's (a trades writer never waits for the offers table, which
// lockAllTables takes first); no event fires under either.
#include "common/Ref.h"
#include "common/events/ConnectionList.h"
#include "records/rows/AccountRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"
#include "tables/processors/RowPriceLinks.h"
#include "tables/processors/TableEventsProcessor.h"

#include <atomic>
#include <memory>
#include <unordered_map>

namespace ztg {

class AccountsTableEventsProcessor;
class SummaryTableEventsProcessor;

class TradesTableEventsProcessor final : public TableEventsProcessor
{
public:
    TradesTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager);
    ~TradesTableEventsProcessor() override;

    void onAdded(const char *rowID, IZTGRow *row) override;
    void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) override;
    void onDeleted(const char *rowID, IZTGRow *row) override;
    /// Recomputes every trade's close commission without events.
    void onRecalculate() override { recalcAllTrades(false); }
    /// The same, with a changed event for every trade.
    void recalcAllTradesAndNotify() { recalcAllTrades(true); }

    /// With events: the summary row follows the new P/L and changed fires (unless the
    /// table suppresses change notifications). Removing: only the account's share.
    void calcTrade(bool events, bool removing, TradeRow &row);
    /// Stop, Limit and their order ids from the trade's waiting orders; the account's ids.
    void linkOrders(TradeRow &row);
    void fireTradeChanged(TradeRow &row);
    /// The LeverageProfileID copy of every trade of the account (AccountID compared exactly).
    void updateLeverageProfileID(AccountRow &account);
    void setBaseCurrencyPrecision(int digits) noexcept { m_precision.store(digits, std::memory_order_relaxed); }

    // The summary rows of the trades' offers.
    void addToSummary(TradeRow &trade);
    void updateSummaryRow(bool priceOnly, bool removing, TradeRow &trade, double oldGross);
    void removeFromSummary(TradeRow &trade);

private:
    void onPriceChanged(TradeRow &row);
    void recalcAllTrades(bool events);
    void calcCloseCommission(TradeRow &row);
    void setTrailing(TradeRow &row);
    /// The accounts table's processor when the table holds the account (then in account).
    AccountsTableEventsProcessor *findAccountsProcessor(const char *accountId, Ref<AccountRow> &account) const;
    /// The account's GrossPL moves from oldGross to newGross, with a changed event.
    void updateAccountPL(const TradeData &trade, double oldGross, double newGross);
    /// Every account's margins and the summary rows', when the trade's account exists.
    void updateMargins(const TradeRow &row);
    SummaryTableEventsProcessor *summaryProcessor() const;

    std::atomic<int> m_precision;
    RowPriceLinks<TradeRow, TradesTableEventsProcessor, &TradesTableEventsProcessor::onPriceChanged> m_priceLinks;
};

/// A trade whose BuySell starts with 'B'.
inline bool isBuyTrade(const TradeData &trade)
{
    return trade.BuySell.c_str()[0] == 'B';
}

/// x rounded to `digits` decimals, halves away from zero (NaN stays NaN).
double roundHalfAwayFromZero(double x, int digits);

} // namespace ztg
