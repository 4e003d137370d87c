/*
 * Calculates a trade's pips, gross P/L and closing commission, and carries the result into the
 * account, the margins and the summary table. Row events and price moves both go through
 * calcTrade: the row handlers call it without events and update the summary themselves, while a
 * price move has it update the summary and fire. Accounts and summary are kept by differences, so
 * a trade's old GrossPL has to be taken out, or passed along, whenever a new one goes in.
 * linkOrders has to come before the calculation, because the commission uses the account's ATPID
 * copied there.
 */
#include "tables/processors/TradesTableEventsProcessor.h"

#include "calculators/ConversionPath.h"
#include "calculators/commissions/ZTGCommissionsProvider.h"
#include "common/Logging.h"
#include "tables/processors/AccountsTableEventsProcessor.h"
#include "tables/processors/ManagerTables.h"
#include "tables/processors/OffersTableEventsProcessor.h"
#include "tables/processors/RowComparison.h"
#include "tables/processors/SummaryTableEventsProcessor.h"

#include <cmath>

namespace ztg {

namespace {

// Mask bits of the trade columns calculated here; they have to agree with the column order of the
// trades' table rows.
constexpr int kPLBit = 20;
constexpr int kGrossPLBit = 21;
constexpr int kCloseBit = 22;
constexpr int kStopBit = 23;
constexpr int kLimitBit = 24;
constexpr int kTrailRateBit = 28;
constexpr int kTrailStepBit = 29;
constexpr int kCloseCommissionBit = 30;
constexpr int kForex = 1;

// The offers table's lock for one calculation, when it is free or the caller's already.
class OffersCalculationLock
{
public:
    // A lock that is not obtained leaves the pointer null, so the destructor unlocks only what
    // this object locked.
    explicit OffersCalculationLock(GenericOffersTable *offers) : m_offers(offers && offers->tryLockTable() ? offers : nullptr)
    {
    }
    ~OffersCalculationLock()
    {
        if (m_offers)
            m_offers->unlockTable();
    }
    OffersCalculationLock(const OffersCalculationLock &) = delete;
    OffersCalculationLock &operator=(const OffersCalculationLock &) = delete;

    bool held() const noexcept { return m_offers != nullptr; }

private:
    GenericOffersTable *const m_offers;
};

// The trade amount per unit of gross P/L of the offer: its unit amount over the pip cost
// of the side the trade closes on, by the offer's conversion path.
double amountPerPipValue(const OfferData &offer, bool buy)
{
    switch (offer.PipCostMode) {
    case pipCostMode::NoConversion:
    case pipCostMode::QuotePair:
    case pipCostMode::QuoteCross:
        return offer.PipCostRatio;
    case pipCostMode::OwnPrice:
    case pipCostMode::BasePair:
    case pipCostMode::BaseCross:
        return buy ? offer.PipCostRatioBid : offer.PipCostRatioAsk;
    default:
        // A mode without a case gives 0, which calcTrade turns into a gross P/L of 0.
        return 0.0;
    }
}

} // namespace

// With one digit, 1.25 becomes 12.5, then floor(13.0), so 1.3; -1.25 becomes ceil(-13.0), so -1.3.
// NaN takes the first branch and stays NaN, and zero or negative digits round to a whole number.
double roundHalfAwayFromZero(double x, int digits)
{
    double factor = 1.0;
    for (int i = 0; i < digits; ++i)
        factor *= 10.0;
    const double y = x * factor;
    if (y >= 0.0 || std::isnan(y))
        return std::floor(y + 0.5) / factor;
    return std::ceil(y - 0.5) / factor;
}

// Without a manager, amounts are rounded to 2 decimals.
TradesTableEventsProcessor::TradesTableEventsProcessor(IZTGTable &table, ICommonTableManager *manager)
    : TableEventsProcessor(table, manager), m_precision(manager ? manager->getBaseCurrencyPrecision() : 2)
{
}

// The table's rows outlive it, and no other thread uses the table while it goes.
TradesTableEventsProcessor::~TradesTableEventsProcessor() = default;

// ---- Row events ---------------------------------------------------------------------

void TradesTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    auto &trade = *static_cast<TradeRow *>(row); // the table stores only its own rows
    logDebug("New trade added");
    // The order matters: linkOrders supplies the ATPID for the commission, calcTrade the figures
    // the summary adds up, and the price link comes after the summary because a price move only
    // applies the difference to a trade already counted.
    linkOrders(trade);
    calcTrade(false, false, trade);
    addToSummary(trade);
    m_priceLinks.link(*this, trade);
    updateMargins(trade);
    fireAdded(rowID, row);
}

void TradesTableEventsProcessor::onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous)
{
    auto &trade = *static_cast<TradeRow *>(row);
    logDebug("Trade changed");
    if (auto *old = static_cast<TradeRow *>(previous)) {
        // The old row's share leaves the account and the summary before the new row's is added, so
        // the trade is not counted twice. Its price link goes too, or price moves would go on
        // changing totals through the replaced row.
        calcTrade(false, true, *old);
        updateSummaryRow(false, true, *old, 0.0);
        m_priceLinks.unlink(*this, *old);
        // Carried over so that a trade already replaced in the summary by another stays out of it.
        writeCell(trade.data().SummaryFlag, old->data().SummaryFlag);
    }
    linkOrders(trade);
    calcTrade(false, false, trade);
    updateSummaryRow(false, false, trade, 0.0);
    // Compared after the calculation, so that calculated columns count as changes too. Without a
    // previous row the result is false and no changed event is fired.
    const bool changed = compareRowColumns(trade, previous);
    m_priceLinks.link(*this, trade);
    updateMargins(trade);
    if (changed)
        fireChanged(rowID, row);
}

void TradesTableEventsProcessor::onDeleted(const char *rowID, IZTGRow *row)
{
    auto &trade = *static_cast<TradeRow *>(row);
    logDebug("Trade removed");
    // Only takes the trade's GrossPL out of the account; the row keeps its figures, which
    // removeFromSummary still needs.
    calcTrade(false, true, trade);
    removeFromSummary(trade);
    m_priceLinks.unlink(*this, trade);
    updateMargins(trade);
    fireDeleted(rowID, row);
}

// Depends on the table's suppression of change notifications and not on the enabled flag, unlike
// fireChanged.
void TradesTableEventsProcessor::fireTradeChanged(TradeRow &row)
{
    if (!table().isChangeNotificationSuppressed())
        changedEvent().fire(row.data().TradeID.c_str(), &row);
}

// Refreshes the copy held by each trade of the account; no event is fired and no column is marked.
void TradesTableEventsProcessor::updateLeverageProfileID(AccountRow &account)
{
    const AccountData &a = account.data();
    forEachFound<TradeRow>([&](IZTGTableIterator &iterator,
                               IZTGRow *&found) { return table().getNextGenericRow(iterator, found); },
                           [&](TradeRow &trade) {
                               if (trade.data().AccountID == a.AccountID)
                                   assignText(trade.data().LeverageProfileIDCopy, a.LeverageProfileID);
                               return true;
                           });
}

// ---- Calculation --------------------------------------------------------------------

void TradesTableEventsProcessor::calcTrade(bool events, bool removing, TradeRow &row)
{
    TradeData &trade = row.data();
    if (removing) {
        // No offer is needed here: what the account holds for the trade is its present GrossPL.
        updateAccountPL(trade, trade.GrossPL, 0.0);
        return;
    }
    const Ref<GenericOffersTable> offers = managerTable<GenericOffersTable>(manager());
    const Ref<OfferRow> offerRow = findTableRow(offers.get(), trade.OfferID.c_str());
    // Without the offer's row nothing is calculated, the totals stay as they are and no event is
    // fired.
    if (!offerRow)
        return;
    const OfferData &offer = offerRow->data();
    assignText(trade.Instrument, offer.Instrument);
    setTrailing(row);
    const bool buy = isBuyTrade(trade);
    trade.changedColumns.assign(trade.Close, buy ? offer.Bid : offer.Ask, kCloseBit);
    // A buy opened at 1.1000 with the bid at 1.1025 and a PointSize of 0.0001 has 25 pips; a sell
    // opened there with the ask at 1.1025 has -25. A PointSize of 0 gives 0 pips.
    const double pips = offer.PointSize == 0.0 ? 0.0
                        : buy                  ? (trade.Close - trade.OpenRate) / offer.PointSize
                                               : (trade.OpenRate - trade.Close) / offer.PointSize;
    trade.changedColumns.assign(trade.PL, pips, kPLBit);
    // Saved before GrossPL is overwritten; the summary and the account need it to apply the
    // difference.
    const double oldGross = trade.GrossPL;
    {
        const OffersCalculationLock lock(offers.get());
        // The offer is recalculated first only when the lock was obtained; otherwise the trade is
        // calculated from the figures the offer's row holds now.
        if (lock.held()) {
            if (auto *processor = dynamic_cast<OffersTableEventsProcessor *>(offerRow->eventsProcessor()))
                processor->calcOffer(*offerRow);
        }
        const double perPip = amountPerPipValue(offer, buy);
        double gross = 0.0;
        // An amount of 10000 with 25 pips and a ratio of 1000 gives 250. Other instrument types
        // multiply by the contract multiplier first: 5 * (10 * 25) / 1 = 1250. A ratio that is not
        // above 0 gives a gross of 0.
        if (perPip > 0.0) {
            gross = offer.InstrumentType == kForex ? trade.Amount * pips / perPip
                                                   : trade.Amount * (offer.ContractMultiplier * pips) / perPip;
        }
        trade.changedColumns.assign(trade.GrossPL, roundHalfAwayFromZero(gross, m_precision.load()), kGrossPLBit);
        calcCloseCommission(row, *offerRow);
    }
    // For price moves only. The row handlers count the whole trade in the summary after this
    // function, so doing it here as well would add its P/L twice.
    if (events) {
        updateSummaryRow(true, false, row, oldGross);
        if (SummaryTableEventsProcessor *summary = summaryProcessor())
            summary->fireSummaryChangedOf(trade.OfferID.c_str());
    }
    updateAccountPL(trade, oldGross, trade.GrossPL);
    // Fired last, when the summary and the account have already been given the new P/L.
    if (events)
        fireTradeChanged(row);
}

// A non-null result means that account holds the row as well, so callers test only the pointer.
AccountsTableEventsProcessor *TradesTableEventsProcessor::findAccountsProcessor(const char *accountId,
                                                                                Ref<AccountRow> &account) const
{
    const Ref<GenericAccountsTable> accounts = managerTable<GenericAccountsTable>(manager());
    auto *processor = accounts ? dynamic_cast<AccountsTableEventsProcessor *>(accounts->eventsProcessor()) : nullptr;
    if (!processor)
        return nullptr;
    account = findTableRow(accounts.get(), accountId);
    return account ? processor : nullptr;
}

void TradesTableEventsProcessor::updateAccountPL(const TradeData &trade, double oldGross, double newGross)
{
    Ref<AccountRow> account;
    if (AccountsTableEventsProcessor *accounts = findAccountsProcessor(trade.AccountID.c_str(), account))
        accounts->updateAccountPL(true, oldGross, newGross, *account, true);
}

// The account's row is looked up only to make sure it exists; the summary step follows when the
// margin update returns true.
void TradesTableEventsProcessor::updateMargins(const TradeRow &row)
{
    Ref<AccountRow> account;
    if (AccountsTableEventsProcessor *accounts = findAccountsProcessor(row.data().AccountID.c_str(), account)) {
        if (accounts->marginUpdater().updateAccountsMargin())
            accounts->marginUpdater().updateSummary();
    }
}

void TradesTableEventsProcessor::setTrailing(TradeRow &row)
{
    TradeData &trade = row.data();
    const Ref<GenericOrdersTable> orders = managerTable<GenericOrdersTable>(manager());
    if (!orders)
        return;
    forEachFound<OrderRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&found) {
            return orders->getNextGenericRowByColumnValue("TradeID", trade.TradeID.c_str(), iterator, found);
        },
        [&](OrderRow &order) {
            // Matches by the first letter, so both "S" and "ST" qualify, whatever the order's
            // status. The first match ends the search, and without one the trailing columns keep
            // their values.
            if (order.data().Type.c_str()[0] != 'S')
                return true;
            trade.changedColumns.assign(trade.TrailRate, order.data().TrailRate, kTrailRateBit);
            trade.changedColumns.assign(trade.TrailStep, static_cast<double>(order.data().TrailStep), kTrailStepBit);
            return false;
        });
}

// The estimate is for closing the trade's full amount. Without a session, or a provider of the
// expected class, the commission is 0.
void TradesTableEventsProcessor::calcCloseCommission(TradeRow &row, OfferRow &offer)
{
    TradeData &trade = row.data();
    TableSession *session = manager() ? manager()->getSession() : nullptr;
    const Ref<IZTGCommissionsProvider> provider =
        Ref<IZTGCommissionsProvider>::adopt(session ? session->getCommissionsProvider() : nullptr);
    auto *commissions = dynamic_cast<ZTGCommissionsProvider *>(provider.get());
    const double value = commissions ? commissions->calcEstimatedCommission(&offer, trade.ATPIDCopy.c_str(),
                                                                            trade.Amount, trade.BuySell.c_str(), 0.0)
                                     : 0.0;
    trade.changedColumns.assign(trade.CloseCommission, value, kCloseCommissionBit);
}

void TradesTableEventsProcessor::linkOrders(TradeRow &row)
{
    TradeData &trade = row.data();
    if (const Ref<GenericOrdersTable> orders = managerTable<GenericOrdersTable>(manager())) {
        // Goes through all matching orders, so when several stops or limits match, the last one
        // found stays in the trade.
        auto apply = [&](OrderRow &order) {
            const OrderData &o = order.data();
            const std::string_view type = o.Type.view();
            if (type == "S" || type == "ST") {
                trade.changedColumns.assign(trade.Stop, o.Rate, kStopBit);
                assignText(trade.StopOrderID, o.OrderID);
            } else if (type == "L") {
                trade.changedColumns.assign(trade.Limit, o.Rate, kLimitBit);
                assignText(trade.LimitOrderID, o.OrderID);
            }
            return true;
        };
        // An empty id names no order: it would match every order whose column is empty.
        auto waitingOrders = [&](const char *column, const CompactText &value) {
            if (value.empty())
                return;
            const char *columns[] = {column, "Status"};
            // Both columns must match, so only orders with the status "W" are taken.
            const void *values[] = {value.c_str(), "W"};
            forEachFound<OrderRow>(
                [&](IZTGTableIterator &iterator, IZTGRow *&found) {
                    return orders->getNextGenericRowByMultiColumnValues(2, columns, nullptr, values, 0, iterator, found);
                },
                apply);
        };
        // Orders may name the trade itself or the order that opened it. The second search runs
        // later, so its stop or limit replaces one found by the first.
        waitingOrders("TradeID", trade.TradeID);
        waitingOrders("ContingentOrderID", trade.OpenOrderID);
    }
    const Ref<GenericAccountsTable> accounts = managerTable<GenericAccountsTable>(manager());
    if (const Ref<AccountRow> account = findTableRow(accounts.get(), trade.AccountID.c_str())) {
        // Copied into the trade so that the commission calculation and later reads need no account
        // lookup.
        assignText(trade.ATPIDCopy, account->data().ATPID);
        assignText(trade.LeverageProfileIDCopy, account->data().LeverageProfileID);
    }
}

void TradesTableEventsProcessor::recalcAllTrades(bool events)
{
    // Holds a reference to each trade, so the rows stay alive until their events are fired.
    std::vector<Ref<TradeRow>> kept;
    {
        const Ref<GenericOffersTable> offers = managerTable<GenericOffersTable>(manager());
        const OffersCalculationLock lock(offers.get());
        forEachFound<TradeRow>([&](IZTGTableIterator &iterator,
                                   IZTGRow *&found) { return table().getNextGenericRow(iterator, found); },
                               [&](TradeRow &trade) {
                                   // Only the closing commission is worked out again; pips and
                                   // gross P/L are untouched, and a trade without an offer row
                                   // keeps its old value.
                                   if (const Ref<OfferRow> offer =
                                           findTableRow(offers.get(), trade.data().OfferID.c_str()))
                                       calcCloseCommission(trade, *offer);
                                   if (events)
                                       kept.push_back(Ref<TradeRow>::share(&trade));
                                   return true;
                               });
    }
    // Fired after the walk has ended and the offers lock is released, so listeners do not run
    // under that lock. Every trade is reported, even if its commission came out the same.
    for (const Ref<TradeRow> &trade : kept)
        fireChanged(trade->data().TradeID.c_str(), trade.get());
}

// ---- Price link ---------------------------------------------------------------------

void TradesTableEventsProcessor::onPriceChanged(TradeRow &row)
{
    // Runs with events on, since no row handler follows to update the summary or notify listeners.
    calcTrade(true, false, row);
}

// Null when there is no summary table or its processor is of another class; callers have to check.
SummaryTableEventsProcessor *TradesTableEventsProcessor::summaryProcessor() const
{
    const Ref<GenericSummaryTable> summary = managerTable<GenericSummaryTable>(manager());
    return summary ? dynamic_cast<SummaryTableEventsProcessor *>(summary->eventsProcessor()) : nullptr;
}

} // namespace ztg
