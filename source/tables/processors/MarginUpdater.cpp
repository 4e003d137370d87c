/*
 * Margins are rebuilt account by account: the trades are gathered, put in opening order and run
 * through a calculator one after another, each taking the margin its amount adds to the earlier
 * ones. The calculator's totals then go to the account, and the usable figures follow from them.
 * Summary rows add up the UsedMargin stored on the trades, so updateAccountsMargin has to run
 * before updateSummary for them to show current margins. The bits in changedColumns decide which
 * rows fire a changed event.
 */
#include "tables/processors/MarginUpdater.h"

#include "common/Logging.h"
#include "tables/processors/AccountsTableEventsProcessor.h"
#include "tables/processors/ManagerTables.h"
#include "tables/processors/SummaryTableEventsProcessor.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ztg {

namespace {

constexpr int kAccountUsedMarginBit = 6;
constexpr int kUsableMarginInPercentageBit = 23;
constexpr int kUsableMaintMarginInPercentageBit = 24;
constexpr int kTradeUsedMarginBit = 16;
constexpr int kSummaryUsedMarginBit = 17;
constexpr int kSummaryUsedMarginBuyBit = 18;
constexpr int kSummaryUsedMarginSellBit = 19;

// part × 100 / equity, rounded half up, as a 32-bit integer: 0 for an Equity of 0 (or a
// figure that is no number), the nearest bound for one outside 32 bits.
int32_t percentOfEquity(double part, double equity)
{
    if (equity == 0.0)
        return 0;
    // For a positive share the added half makes the truncating cast round: a part of 333 in an
    // equity of 500 gives 66.6 + 0.5 = 67.1, stored as 67.
    const double value = part * 100.0 / equity + 0.5;
    if (std::isnan(value))
        return 0;
    // Casting a double outside the 32-bit range is undefined, so both bounds are tested first. A
    // NaN would fail both comparisons, which is why it is caught above.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The account's trades, by OpenTime ascending.
std::vector<Ref<TradeRow>> collectAccountTrades(GenericTradesTable &trades, const AccountData &account)
{
    std::vector<Ref<TradeRow>> found;
    forEachFound<TradeRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return trades.getNextGenericRowByColumnValue("AccountID", account.AccountID.c_str(), iterator, row);
        },
        [&](TradeRow &trade) {
            // forEachFound drops its own reference after the visit, so the vector takes another to
            // keep the row alive.
            found.push_back(Ref<TradeRow>::share(&trade));
            return true;
        });
    // Trades of equal OpenTime keep the order the table gave them, so sorting does not reshuffle
    // how the margin is split between them.
    std::stable_sort(found.begin(), found.end(), [](const Ref<TradeRow> &a, const Ref<TradeRow> &b) {
        return a->data().OpenTime < b->data().OpenTime;
    });
    return found;
}

struct SideMargins
{
    double buy = 0.0;
    double sell = 0.0;
};

} // namespace

bool MarginUpdater::updateAccountsMargin()
{
    const Ref<GenericAccountsTable> accounts = managerTable<GenericAccountsTable>(m_manager);
    if (!accounts) {
        logExport("Margin update: account not found");
        return false;
    }
    auto *processor = dynamic_cast<AccountsTableEventsProcessor *>(accounts->eventsProcessor());
    forEachFound<AccountRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&row) { return accounts->getNextGenericRow(iterator, row); },
        [&](AccountRow &account) {
            // recalcAccount stands first in the condition, so the account is recalculated even
            // when there is no processor to tell.
            if (recalcAccount(account) && processor)
                processor->fireAccountChanged(account);
            return true;
        });
    return true;
}

bool MarginUpdater::recalcAccount(AccountRow &account)
{
    const AccountData &a = account.data();
    const double hedgePercent = a.MaintenanceType.c_str()[0] == 'Y' ? a.HedgeMarginPCT : 0.0;
    AccountMarginCalculator calculator(a.LeverageProfileID.c_str(), m_provider, hedgePercent);
    updateAccountMargin(account, calculator);
    // Tests UsedMargin alone: an account where only UsedMargin3 or a usable figure moved does not
    // count as changed.
    return a.changedColumns.test(kAccountUsedMarginBit);
}

void MarginUpdater::updateAccountMargin(AccountRow &account, AccountMarginCalculator &calculator)
{
    calculator.reset();
    const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(m_manager);
    // Without a trades table, or an accounts-properties table below, the account's margins become
    // zero instead of keeping their old values; the trades are left as they were.
    if (!trades) {
        logExport("Margin update: trades table not found");
        resetAccountMargin(account);
        return;
    }
    const std::vector<Ref<TradeRow>> accountTrades = collectAccountTrades(*trades, account.data());
    const Ref<AccountsPropertiesTable> properties = accountsPropertiesOf(m_manager);
    if (!properties) {
        logExport("Margin update: ALP not found");
        resetAccountMargin(account);
        return;
    }
    auto *tradesProcessor = dynamic_cast<TradesTableEventsProcessor *>(trades->eventsProcessor());
    const std::string profile = account.data().LeverageProfileID.c_str();
    for (const Ref<TradeRow> &row : accountTrades) {
        TradeData &trade = row->data();
        const bool isBuy = isBuyTrade(trade);
        double delta = 0.0, unused = 0.0;
        // The delta is taken before addAmount, so it is measured against the earlier trades only;
        // swapped, the trade's own amount would already be counted.
        calculator.calcMarginDelta(trade.Amount, trade.OfferID.c_str(), isBuy, delta, unused);
        trade.changedColumns.assign(trade.UsedMargin, delta, kTradeUsedMarginBit);
        calculator.addAmount(trade.Amount, trade.OfferID.c_str(), isBuy);
        // Read after addAmount, so the coefficient takes this trade in, and the last trade of an
        // offer leaves the final one in the table.
        properties->setRecordMultiplier(profile, trade.OfferID.c_str(),
                                        calculator.getLadderCoefficient(trade.OfferID.c_str()));
        if (tradesProcessor && trade.changedColumns.test(kTradeUsedMarginBit))
            tradesProcessor->fireTradeChanged(*row);
    }
    AccountData &a = account.data();
    double first = 0.0, second = 0.0;
    calculator.getTotals(first, second);
    a.changedColumns.assign(a.UsedMargin, first, kAccountUsedMarginBit);
    account.setUsedMargin3(second);
    // Comes after both margins are written, because it reads them back from the row.
    updateUsableMargin(account);
}

void MarginUpdater::resetAccountMargin(AccountRow &account)
{
    account.data().changedColumns.assign(account.data().UsedMargin, 0.0, kAccountUsedMarginBit);
    account.setUsedMargin3(0.0);
    updateUsableMargin(account);
}

void MarginUpdater::updateUsableMargin(AccountRow &account)
{
    AccountData &a = account.data();
    // With an Equity of 1000, UsedMargin 250 and UsedMargin3 100, the usable margin is 750, its
    // percentage 75 and the maintenance percentage 90. The percentages use unrounded differences;
    // only the stored amount is rounded to two decimals.
    const double usable = a.Equity - a.UsedMargin;
    a.changedColumns.assign(a.UsableMarginInPercentage, percentOfEquity(usable, a.Equity),
                            kUsableMarginInPercentageBit);
    a.changedColumns.assign(a.UsableMaintMarginInPercentage, percentOfEquity(a.Equity - a.UsedMargin3, a.Equity),
                            kUsableMaintMarginInPercentageBit);
    account.setUsableMargin(usable == 0.0 ? 0.0 : roundHalfAwayFromZero(usable, 2));
}

void MarginUpdater::copyAccountMargins(AccountRow &old, AccountRow &account)
{
    AccountData &a = account.data();
    a.changedColumns.assign(a.UsedMargin, old.data().UsedMargin, kAccountUsedMarginBit);
    account.setUsedMargin3(old.data().UsedMargin3);
    // Equity is the new row's own, so the usable figures are derived again rather than copied.
    updateUsableMargin(account);
}

void MarginUpdater::updateSummary()
{
    std::map<std::string, SideMargins, std::less<>> byOffer;
    if (const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(m_manager)) {
        forEachFound<TradeRow>(
            [&](IZTGTableIterator &iterator, IZTGRow *&row) { return trades->getNextGenericRow(iterator, row); },
            [&](TradeRow &row) {
                const TradeData &trade = row.data();
                SideMargins &sums = byOffer[trade.OfferID.c_str()];
                (isBuyTrade(trade) ? sums.buy : sums.sell) += trade.UsedMargin;
                return true;
            });
    } else {
        // The update goes on with an empty map, which sets the summary rows to zero.
        logExport("Margin update: trades not found");
    }
    const Ref<GenericSummaryTable> summary = managerTable<GenericSummaryTable>(m_manager);
    if (!summary) {
        logExport("Margin update: summary not found");
        return;
    }
    auto *processor = dynamic_cast<SummaryTableEventsProcessor *>(summary->eventsProcessor());
    forEachFound<SummariesRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&row) { return summary->getNextGenericRow(iterator, row); },
        [&](SummariesRow &row) {
            SummaryData &s = row.data();
            const auto found = byOffer.find(s.OfferID.view());
            // An offer whose last trade has closed is no longer in the map, and its row must fall
            // to zero instead of keeping the previous sums.
            const SideMargins sums = found == byOffer.end() ? SideMargins{} : found->second;
            s.changedColumns.assign(s.UsedMarginBuy, sums.buy, kSummaryUsedMarginBuyBit);
            s.changedColumns.assign(s.UsedMarginSell, sums.sell, kSummaryUsedMarginSellBit);
            s.changedColumns.assign(s.UsedMargin, sums.buy + sums.sell, kSummaryUsedMarginBit);
            const bool moved = s.changedColumns.test(kSummaryUsedMarginBit) ||
                               s.changedColumns.test(kSummaryUsedMarginBuyBit) ||
                               s.changedColumns.test(kSummaryUsedMarginSellBit);
            if (moved && processor)
                processor->fireSummaryChanged(row);
            return true;
        });
}

} // namespace ztg
