/*
 * Keeps an order's stop, limit and trailing values in step with the trade or entry order they
 * belong to. When a row is added or changed, its flags and peg letter are set first, because the
 * linking step reads them to choose between a primary order (not working yet) and a trade
 * (working). Price changes come in later through calcOrder, which trails the rate, copies it on to
 * the trade and can fire the order's changed event. Deleting a stop or limit undoes the link,
 * trying the primary first and the trade only if there is none. Other rows are looked up afresh by
 * id each time, and a failed lookup simply ends that step.
 */
#include "tables/processors/OrdersTableEventsProcessor.h"

#include "calculators/permissions/PermissionChecker.h"
#include "protocols/desk/TableSession.h"
#include "tables/processors/DynamicTrailing.h"
#include "tables/processors/ManagerTables.h"
#include "tables/processors/OrderKinds.h"
#include "tables/processors/RowComparison.h"
#include "tables/processors/TradesTableEventsProcessor.h"

namespace ztg {

namespace {

// Column positions in an order's changedColumns mask. trail passes some of them when it writes,
// while keepsItsLinks and linkOrder test them, so writer and readers must agree on the numbers.
constexpr int kRateBit = 2;
constexpr int kRateMinBit = 4;
constexpr int kRateMaxBit = 5;
constexpr int kTradeIDBit = 6;
constexpr int kTrailStepBit = 19;
constexpr int kTrailRateBit = 20;
constexpr int kPrimaryIDBit = 26;
constexpr int kWorkingIndicatorBit = 29;
constexpr int kPegOffsetBit = 31;

char firstOf(const CompactText &text)
{
    // Empty text gives the terminating zero, which matches none of the letters tested here, so
    // callers need no separate check for empty.
    return text.c_str()[0];
}

bool isWorkingAndWaiting(const OrderData &order)
{
    return order.WorkingIndicator && firstOf(order.Status) == 'W';
}

// Whether a changed order still agrees with the links it gave: a stop or limit whose
// rate, primary, trailing and trade stayed as they were.
bool keepsItsLinks(const OrderData &order)
{
    const auto &mask = order.changedColumns;
    // A pegged order hands on its PegOffset instead of its Rate (see attachedRate), so the column
    // that counts as its rate depends on PegType.
    const bool rateMoved = mask.test(order.PegType.empty() ? kRateBit : kPegOffsetBit);
    // An order without the stop/limit flag never passes, so a changed plain entry order is always
    // linked again. A changed PrimaryID counts only together with a changed WorkingIndicator, the
    // same pair linkOrder tests.
    return order.StopLimitOrderFlag && !rateMoved && !(mask.test(kPrimaryIDBit) && mask.test(kWorkingIndicatorBit)) &&
           !mask.test(kTrailRateBit) && !mask.test(kTrailStepBit) && !mask.test(kTradeIDBit);
}

// For a 'B' order the ask, else the bid, has reached the entry rate from its side.
bool entryRateReached(const OrderData &order, const OfferData &offer)
{
    const char type = firstOf(order.Type);
    const bool buy = firstOf(order.BuySell) == 'B';
    // The sign says which way the market must move to reach the rate: 1 up, -1 down, 0 for other
    // types, which are never reached. A buy 'S' at 1.1000 is reached with the ask at 1.1002, a buy
    // 'L' at 1.1000 with the ask at 1.0998; equality counts as reached.
    const int direction = type == 'L' ? (buy ? -1 : 1) : type == 'S' ? (buy ? 1 : -1) : 0;
    const double market = buy ? offer.Ask : offer.Bid;
    return (direction < 0 && order.Rate >= market) || (direction > 0 && order.Rate <= market);
}

} // namespace

// ---- Row events ---------------------------------------------------------------------

void OrdersTableEventsProcessor::onAdded(const char *rowID, IZTGRow *row)
{
    auto &order = *static_cast<OrderRow *>(row); // the table stores only its own rows
    prepareOrder(order);
    linkOrder(order);
    // No changed event here even if the order trails, since the added event below already carries
    // the new values.
    calcOrder(false, order);
    m_priceLinks.link(*this, order);
    fireAdded(rowID, row);
}

void OrdersTableEventsProcessor::onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous)
{
    auto &order = *static_cast<OrderRow *>(row);
    // Must come before the comparison: the stored row had its peg type respelled when it was
    // applied, so an update still carrying "0" would otherwise differ from the stored "O".
    prepareOrder(order);
    if (previous)
        m_priceLinks.unlink(*this, *static_cast<OrderRow *>(previous));
    const bool changed = compareRowColumns(order, previous);
    // Done even when no column changed, because the link to the previous row was removed above and
    // price events must now reach this one.
    m_priceLinks.link(*this, order);
    if (!changed)
        return;
    if (!keepsItsLinks(order.data()))
        linkOrder(order);
    fireChanged(rowID, row);
}

void OrdersTableEventsProcessor::onDeleted(const char *rowID, IZTGRow *row)
{
    auto &order = *static_cast<OrderRow *>(row);
    // The trade is tried only when no primary row was found; a primary that exists takes the whole
    // unlinking.
    if (isStopLimitOrder(order.data()) && !unlinkFromPrimary(order))
        unlinkFromTrade(order);
    m_priceLinks.unlink(*this, order);
    fireDeleted(rowID, row);
}

void OrdersTableEventsProcessor::prepareOrder(OrderRow &row)
{
    OrderData &order = row.data();
    if (isEntryOrder(order))
        writeCell(order.EntryOrderFlag, true);
    // An entry order with ContingencyType 3, such as an "SE" attached to another order, gets both
    // flags.
    if (isStopLimitOrder(order))
        writeCell(order.StopLimitOrderFlag, true);
    if (order.PegType.view() == "0")
        assignText(order.PegType, "O");
    else if (order.PegType.view() == "1")
        assignText(order.PegType, "M");
}

// ---- Links to trades and primary orders ---------------------------------------------

void OrdersTableEventsProcessor::linkOrder(OrderRow &row)
{
    const OrderData &order = row.data();
    if (!order.WorkingIndicator) {
        if (!order.StopLimitOrderFlag)
            return;
        // If the primary is not in the table yet, nothing is lost: linkPendingOrders picks this
        // order up when the entry order itself is linked.
        if (const Ref<OrderRow> primary = orderOf(order.PrimaryID)) {
            applyToPrimary(*primary, row);
            fireOrderChanged(*primary);
        }
        return;
    }
    if (order.EntryOrderFlag && firstOf(order.Status) == 'W')
        linkPendingOrders(row);
    const auto &mask = order.changedColumns;
    // After such a change the trade is searched by ContingentOrderID first; otherwise TradeID
    // alone decides.
    const bool relinked = mask.test(kRateBit) || (mask.test(kPrimaryIDBit) && mask.test(kWorkingIndicatorBit));
    const Ref<TradeRow> trade = relinked ? contingentTrade(order) : tradeOf(order.TradeID);
    if (!trade)
        return;
    const std::string_view type = order.Type.view();
    // Entry types such as "SE" match neither branch, so for them the trade is only recalculated.
    if (type == "S" || type == "ST") {
        trade->setStop(order.Rate);
        assignText(trade->data().StopOrderID, order.OrderID);
    } else if (type == "L") {
        trade->setLimit(order.Rate);
        assignText(trade->data().LimitOrderID, order.OrderID);
    }
    recalcTrade(*trade);
}

void OrdersTableEventsProcessor::linkPendingOrders(OrderRow &entry)
{
    const Ref<GenericOrdersTable> orders = managerTable<GenericOrdersTable>(manager());
    // An empty id would match the orders that have no primary.
    if (!orders || entry.data().OrderID.empty())
        return;
    forEachFound<OrderRow>(
        [&](IZTGTableIterator &iterator, IZTGRow *&found) {
            return orders->getNextGenericRowByColumnValue("PrimaryID", entry.data().OrderID.c_str(), iterator, found);
        },
        [&](OrderRow &order) {
            if (!order.data().WorkingIndicator && order.data().StopLimitOrderFlag) {
                applyToPrimary(entry, order);
                // Only the attached order is announced here; the entry row's own event follows
                // from onAdded or onChanged once linking is done.
                fireOrderChanged(order);
            }
            return true;
        });
}

void OrdersTableEventsProcessor::applyToPrimary(OrderRow &primary, const OrderRow &order)
{
    const OrderData &o = order.data();
    // An unpegged order at 1.1000 gives the primary a stop of 1.1000 with type 1; one pegged "O"
    // with offset -20 gives -20 with type 2. Rate and type must be written together, or the number
    // would be read in the wrong unit.
    const int32_t rateType = static_cast<int32_t>(attachedRateType(o));
    switch (firstOf(o.Type)) {
    case 'S':
        primary.setStop(attachedRate(o));
        primary.setTypeStop(rateType);
        primary.setStopTrailStep(o.TrailStep);
        primary.setStopTrailRate(o.TrailRate);
        assignText(primary.data().StopOrderID, o.OrderID);
        break;
    case 'L':
        primary.setLimit(attachedRate(o));
        primary.setTypeLimit(rateType);
        assignText(primary.data().LimitOrderID, o.OrderID);
        break;
    default:
        break;
    }
}

bool OrdersTableEventsProcessor::unlinkFromPrimary(OrderRow &order)
{
    const Ref<OrderRow> primary = orderOf(order.data().PrimaryID);
    // False means only that no primary was found, which sends onDeleted on to the trade.
    if (!primary)
        return false;
    if (firstOf(order.data().Type) == 'S') {
        primary->setStop(0.0);
        primary->setStopTrailStep(0);
        primary->setStopTrailRate(0.0);
        primary->setTypeStop(0);
        assignText(primary->data().StopOrderID, "");
    } else {
        primary->setLimit(0.0);
        primary->setTypeLimit(0);
        assignText(primary->data().LimitOrderID, "");
    }
    fireOrderChanged(*primary);
    return true;
}

void OrdersTableEventsProcessor::unlinkFromTrade(OrderRow &order)
{
    // Looks by ContingentOrderID and then by TradeID, so a trade linked by either route is
    // cleared.
    const Ref<TradeRow> trade = contingentTrade(order.data());
    if (!trade)
        return;
    switch (firstOf(order.data().Type)) {
    case 'S':
        trade->setStop(0.0);
        assignText(trade->data().StopOrderID, "");
        break;
    case 'L':
        trade->setLimit(0.0);
        assignText(trade->data().LimitOrderID, "");
        break;
    default:
        break;
    }
    recalcTrade(*trade);
}

// ---- Calculation --------------------------------------------------------------------

void OrdersTableEventsProcessor::calcOrder(bool withEvents, OrderRow &row)
{
    OrderData &order = row.data();
    if (!isWorkingAndWaiting(order))
        return;
    const Ref<GenericOffersTable> offers = managerTable<GenericOffersTable>(manager());
    const Ref<OfferRow> offerRow = findTableRow(offers.get(), order.OfferID.c_str());
    if (!offerRow)
        return;
    const OfferData &offer = offerRow->data();
    const char type = firstOf(order.Type);
    // trail rewrites the order's rates in place, so everything below, including the test for a
    // reached entry rate, sees the trailed rate.
    const bool moved = order.TrailStep > 0 && isMarketOpen() && trail(row, offer);
    if (!isEntryOrder(order)) {
        if (moved && (type == 'S' || type == 'L')) {
            if (const Ref<TradeRow> trade = tradeOf(order.TradeID)) {
                if (type == 'S') {
                    trade->setStop(order.Rate);
                    assignText(trade->data().StopOrderID, order.OrderID);
                    recalcTrade(*trade);
                } else {
                    trade->setLimit(order.Rate);
                    assignText(trade->data().LimitOrderID, order.OrderID);
                }
            }
        }
    } else if (entryRateReached(order, offer) && order.ContingencyType == 0) {
        // Reached only by entry orders with no contingency whose rate the market has met; this
        // does not depend on trailing or on the market being open.
        if (const Ref<TradeRow> trade = tradeOf(order.TradeID)) {
            if (type == 'S') {
                trade->setStop(order.Rate);
                assignText(trade->data().StopOrderID, order.OrderID);
            } else if (type == 'L') {
                trade->setLimit(order.Rate);
                assignText(trade->data().LimitOrderID, order.OrderID);
            }
            recalcTrade(*trade);
        }
    }
    if (moved && withEvents)
        fireOrderChanged(row);
}

bool OrdersTableEventsProcessor::trail(OrderRow &row, const OfferData &offer)
{
    OrderData &order = row.data();
    const Ref<InstrumentsTableImpl> instruments = instrumentsTableOf(manager());
    const std::shared_ptr<const InstrumentInfo> instrument =
        instruments ? instruments->findByInstrument(offer.Instrument.c_str()) : nullptr;
    if (!instrument)
        return false;
    // Starts from the present values, so a calculation that leaves the rate and trail rate alone
    // is recognised below as no move, and no event or trade update follows.
    TrailedRates rates{order.Rate, order.TrailRate, order.RateMax};
    calcDynamicTrailing(order, offer, *instrument, trailingMode(), rates);
    if (rates.trailRate == order.TrailRate && rates.rate == order.Rate)
        return false;
    auto &mask = order.changedColumns;
    mask.assign(order.TrailRate, rates.trailRate, kTrailRateBit);
    mask.assign(order.Rate, rates.rate, kRateBit);
    // Range orders carry their rate as a band: the minimum follows the new rate and the maximum is
    // trailed separately.
    if (firstOf(order.Type) == 'R') {
        mask.assign(order.RateMin, rates.rate, kRateMinBit);
        mask.assign(order.RateMax, rates.rateMax, kRateMaxBit);
    }
    return true;
}

// ---- Lookups ------------------------------------------------------------------------

Ref<TradeRow> OrdersTableEventsProcessor::contingentTrade(const OrderData &order) const
{
    const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(manager());
    if (!trades)
        return {};
    Ref<TradeRow> found;
    if (!order.ContingentOrderID.empty()) { // an empty id would match every trade without one
        forEachFound<TradeRow>(
            [&](IZTGTableIterator &iterator, IZTGRow *&row) {
                return trades->getNextGenericRowByColumnValue("OpenOrderID", order.ContingentOrderID.c_str(), iterator,
                                                              row);
            },
            [&](TradeRow &trade) {
                found = Ref<TradeRow>::share(&trade);
                // Stops at the first match; linkPendingOrders returns true instead because it
                // needs them all.
                return false;
            });
    }
    return found ? found : tradeOf(order.TradeID);
}

Ref<TradeRow> OrdersTableEventsProcessor::tradeOf(const CompactText &tradeId) const
{
    if (tradeId.empty())
        return {};
    const Ref<GenericTradesTable> trades = managerTable<GenericTradesTable>(manager());
    return findTableRow(trades.get(), tradeId.c_str());
}

Ref<OrderRow> OrdersTableEventsProcessor::orderOf(const CompactText &orderId) const
{
    if (orderId.empty())
        return {};
    // Primary orders live in the processor's own table, so the manager is not asked.
    auto *orders = dynamic_cast<GenericOrdersTable *>(&table());
    return findTableRow(orders, orderId.c_str());
}

void OrdersTableEventsProcessor::recalcTrade(TradeRow &trade)
{
    // The calculation belongs to the trade row's own processor; a row with no processor of that
    // type is left as it is.
    if (auto *processor = dynamic_cast<TradesTableEventsProcessor *>(trade.eventsProcessor()))
        processor->calcTrade(true, false, trade);
}

void OrdersTableEventsProcessor::fireOrderChanged(OrderRow &row)
{
    if (!table().isChangeNotificationSuppressed())
        changedEvent().fire(row.data().OrderID.c_str(), &row);
}

// ---- The login's trade desk ---------------------------------------------------------

bool OrdersTableEventsProcessor::isMarketOpen() const
{
    TableSession *session = manager() ? manager()->getSession() : nullptr;
    const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session ? session->getTradeDesk() : nullptr);
    // Without a manager, session or desk the market counts as closed, so nothing trails.
    return desk && desk->isMarketOpen();
}

int OrdersTableEventsProcessor::trailingMode() const
{
    TableSession *session = manager() ? manager()->getSession() : nullptr;
    const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session ? session->getTradeDesk() : nullptr);
    const Ref<IZTGPermissionChecker> checker = Ref<IZTGPermissionChecker>::adopt(desk ? desk->getPermissionChecker() : nullptr);
    const auto *permissions = dynamic_cast<const PermissionChecker *>(checker.get());
    // Mode 0 is the fallback when any link from manager to permission checker is absent.
    return permissions ? permissions->getTrailingMode() : 0;
}

} // namespace ztg
