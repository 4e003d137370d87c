// How the book executes: fills that open trades, closes that book the profit or loss
// into the balance, contingent orders that go live or go away, and the price moves that
// trigger entry, stop and limit orders and drag trailing stops.
#include "book/SimBook.h"

#include <cmath>

namespace ztg::sim {
namespace {

// These types need no price condition: runTriggersLocked fills them at the current price as soon
// as they work.
bool isOpenAtMarket(const BookOrder &order)
{
    return order.type == "OM" || order.type == "O" || order.type == "OL" || order.type == "OR";
}

bool isOneCancelsOther(const BookOrder &order) { return order.contingencyType == 1 || order.contingencyType == 4; }

} // namespace

// The row text is built here and now, so an update is a snapshot: change the order first, then
// emit. The account id travels along so that SimServer::publish can choose who sees the row.
void SimBook::emitOrderLocked(const BookOrder &order, char kind, BookOutcome &out) const
{
    out.updates.push_back(
        {"ORDER", kind, orderRow(order, accountOfLocked(order.accountId), offerOfLocked(order.offerId)),
         order.accountId});
}

void SimBook::emitTradeLocked(const BookTrade &trade, char kind, BookOutcome &out) const
{
    out.updates.push_back(
        {"TRADE", kind, tradeRow(trade, accountOfLocked(trade.accountId), offerOfLocked(trade.offerId)),
         trade.accountId});
}

void SimBook::emitAccountLocked(const std::string &accountId, BookOutcome &out) const
{
    out.updates.push_back({"ACCT", 'U', accountRow(accountOfLocked(accountId)), accountId});
}

// The empty account id marks a row that belongs to no single account.
void SimBook::emitOfferLocked(const BookOffer &offer, BookOutcome &out) const
{
    out.updates.push_back({"OFFER", 'U', offerRow(offer, m_clock.now()), ""});
}

// Fills the whole order at once. The order is taken by value because its entry in m_orders is
// erased halfway, while later steps still need its fields. Clients see the order executed, the
// trade inserted, the order deleted, then the effects on linked orders, and the account last.
void SimBook::openTradeLocked(BookOrder order, double rate, BookOutcome &out)
{
    const BookOffer &offer = offerOfLocked(order.offerId);
    order.status = std::string("E");
    order.executionRate = roundedTo(rate, offer.digits);
    order.filledAmount = order.amount;
    order.statusTime = m_clock.now();
    emitOrderLocked(order, 'U', out);

    BookTrade trade;
    trade.id = nextTradeIdLocked();
    trade.accountId = order.accountId;
    trade.offerId = order.offerId;
    trade.buySell = order.buySell;
    trade.amount = order.amount;
    trade.openRate = order.executionRate;
    trade.openTime = order.statusTime;
    trade.openQuote = offer.quote;
    trade.openOrderId = order.id;
    trade.openOrderRequestId = order.requestId;
    trade.openOrderCustomId = order.customId;
    trade.parties = order.parties;
    // Maps are keyed by the numeric value of the id text, so ids must be decimal numbers;
    // std::stol throws on others.
    m_trades[std::stol(trade.id)] = trade;
    emitTradeLocked(trade, 'I', out);

    // The order must leave the book before its siblings are cancelled: it shares their
    // contingentOrderId and would otherwise be found and deleted a second time.
    m_orders.erase(std::stol(order.id));
    emitOrderLocked(order, 'D', out);
    cancelSiblingsLocked(order, out);
    // Comes after the trade exists, since followers take its id, amount and open rate.
    activateFollowersLocked(order, trade, out);
    emitAccountLocked(order.accountId, out);
}

// Closes all or part of a trade. closing is a copy, so it outlives its own entry in m_orders;
// trade is a reference into m_trades and must not be used once it is erased below.
void SimBook::closeTradeLocked(BookTrade &trade, int amount, BookOrder closing, double rate, BookOutcome &out,
                               bool closingDone)
{
    const BookOffer &offer = offerOfLocked(trade.offerId);
    closing.status = std::string("E");
    closing.executionRate = roundedTo(rate, offer.digits);
    closing.filledAmount += amount;
    closing.statusTime = m_clock.now();
    emitOrderLocked(closing, 'U', out);

    BookClosedTrade closed;
    // Copied before the amount is reduced, so the record keeps the trade as it stood;
    // closed.amount holds the part closed now.
    closed.trade = trade;
    closed.amount = amount;
    closed.closeRate = closing.executionRate;
    closed.closeTime = closing.statusTime;
    closed.closeQuote = offer.quote;
    closed.grossPL = profitInAccountCurrencyLocked(trade, amount, closed.closeRate);
    closed.closeOrderId = closing.id;
    closed.closeOrderRequestId = closing.requestId;
    closed.closeOrderCustomId = closing.customId;
    BookAccount &account = m_accounts.at(trade.accountId);
    // The balance changes before any row is made, so the closed-trade and account rows are built
    // from the new one.
    account.balance = roundedTo(account.balance + closed.grossPL, 2);

    const std::string tradeId = trade.id;
    // A partial close keeps the trade under its id: closing 4000 of 10000 leaves 6000, and
    // tradeIdRemain names that same trade.
    if (amount < trade.amount) {
        trade.amount -= amount;
        closed.tradeIdRemain = trade.id;
        m_closedTrades.push_back(closed);
        out.updates.push_back({"CLSDTRADE", 'I', closedTradeRow(closed, account, offer), account.id});
        emitTradeLocked(trade, 'U', out);
    } else {
        m_closedTrades.push_back(closed);
        out.updates.push_back({"CLSDTRADE", 'I', closedTradeRow(closed, account, offer), account.id});
        // The 'D' row needs the trade's data after the erase, hence the copy.
        const BookTrade gone = trade;
        m_trades.erase(std::stol(tradeId));
        emitTradeLocked(gone, 'D', out);
    }
    // Done before the search for protecting orders, so that a stop or limit that closed its own
    // trade is not deleted twice. When closingDone is false, this step leaves the order in the
    // book.
    if (closingDone) {
        m_orders.erase(std::stol(closing.id));
        emitOrderLocked(closing, 'D', out);
    }
    // Only a fully closed trade is gone here. Its remaining stops and limits have nothing left to
    // protect, so they go too.
    if (!findTradeLocked(tradeId)) {
        std::vector<std::string> protecting;
        for (const auto &[id, order] : m_orders)
            if (order.tradeId == tradeId)
                protecting.push_back(order.id);
        for (const std::string &id : protecting)
            deleteOrderLocked(id, out);
    }
    emitAccountLocked(closed.trade.accountId, out);
}

// Deletes an order and, through recursion, the orders still waiting for it to fill. An unknown id
// is ignored, which lets callers work through a list whose entries may already have gone with an
// earlier one.
void SimBook::deleteOrderLocked(const std::string &orderId, BookOutcome &out)
{
    const BookOrder *found = findOrderLocked(orderId);
    if (!found)
        return;
    const BookOrder order = *found;
    m_orders.erase(std::stol(orderId));
    emitOrderLocked(order, 'D', out);
    // Ids are gathered first because the recursive call erases from m_orders, which could
    // invalidate the loop's position. Followers that already work are left alone.
    std::vector<std::string> waiting;
    for (const auto &[id, other] : m_orders)
        if (other.primaryId == orderId && !other.working)
            waiting.push_back(other.id);
    for (const std::string &id : waiting)
        deleteOrderLocked(id, out);
}

void SimBook::cancelSiblingsLocked(const BookOrder &filled, BookOutcome &out)
{
    // Without a contingentOrderId there is no group, and matching on an empty id would catch
    // unrelated orders.
    if (!isOneCancelsOther(filled) || filled.contingentOrderId.empty())
        return;
    std::vector<std::string> siblings;
    for (const auto &[id, order] : m_orders)
        if (isOneCancelsOther(order) && order.contingentOrderId == filled.contingentOrderId)
            siblings.push_back(order.id);
    // Going through deleteOrderLocked also removes the followers waiting on each sibling.
    for (const std::string &id : siblings)
        deleteOrderLocked(id, out);
}

// Starts the orders that waited on the filled one. It changes them in place and neither adds nor
// erases, so walking m_orders directly is fine.
void SimBook::activateFollowersLocked(const BookOrder &filled, const BookTrade &trade, BookOutcome &out)
{
    const BookOffer &offer = offerOfLocked(trade.offerId);
    for (auto &[id, order] : m_orders) {
        if (order.primaryId != filled.id || order.working)
            continue;
        order.working = true;
        order.statusTime = m_clock.now();
        // Stops and limits are tied to the new trade here and cover its full amount; before the
        // fill there was no trade id to hold. Other followers, such as entries, keep their own
        // amount and rate.
        if (order.isStopOrLimit()) {
            order.tradeId = trade.id;
            order.amount = trade.amount;
            // Trailing is measured from the price at activation, so moves made while the order
            // waited do not count.
            order.trailRate = offer.pushedPrice(order.buy());
            if (!order.pegType.empty())
                order.rate = pegRateLocked(order, trade.openRate);
        }
        emitOrderLocked(order, 'U', out);
    }
}

void SimBook::runTriggersLocked(const std::string &offerId, BookOutcome &out)
{
    // A fill may make other orders work (an OTO's) or go (an OCO's), so each pass looks
    // again until one fills nothing.
    for (bool filled = true; filled;) {
        filled = false;
        // Ids rather than pointers or iterators, because a fill can erase several orders,
        // including later candidates; each is looked up afresh below.
        std::vector<std::string> candidates;
        for (const auto &[id, order] : m_orders)
            if (order.offerId == offerId && order.working && order.status == "W")
                candidates.push_back(order.id);
        for (const std::string &id : candidates) {
            BookOrder *order = findOrderLocked(id);
            if (!order)
                continue;
            const BookOffer &offer = offerOfLocked(offerId);
            // Trailing comes before the trigger test, so the order is tested at its moved rate.
            if (trailLocked(*order, offer))
                emitOrderLocked(*order, 'U', out);
            if (isOpenAtMarket(*order)) {
                openTradeLocked(*order, offer.openPrice(order->buy()), out);
                filled = true;
            } else if (order->isEntry() && reachedLocked(*order, offer)) {
                // A range order fills at the current price, which lies within its band; other
                // entries fill at their own rate, even if the price has gone past it.
                const bool range = order->type == "RE" || order->type == "RTE";
                openTradeLocked(*order, range ? offer.openPrice(order->buy()) : order->rate, out);
                filled = true;
            } else if (order->isStopOrLimit() && reachedLocked(*order, offer)) {
                // A stop or limit without an open trade stays as it is and does not count as a
                // fill, so it cannot keep the outer loop going.
                if (BookTrade *trade = findTradeLocked(order->tradeId)) {
                    closeTradeLocked(*trade, trade->amount, *order, order->rate, out);
                    filled = true;
                }
            }
        }
    }
}

// Moves a trailing order's rate by whole steps and returns true only if it moved. Example: a sell
// stop at 1.0950 with trailStep 10, pip 0.0001 and trailRate 1.1000 sees a price of 1.1025. The
// step is 0.0010, two fit, so the rate becomes 1.0970 and trailRate 1.1020.
bool SimBook::trailLocked(BookOrder &order, const BookOffer &offer)
{
    const bool protectsTrade = order.type == "S" && !order.tradeId.empty();
    if (order.trailStep <= 0 || !(protectsTrade || order.isEntry()))
        return false;
    // A trailing order follows the price it fills on as that price moves away from it: a
    // stop-side buy a falling ask, a limit-side buy a rising one, and a sell the mirror.
    // A trail step of 1 follows every change of the price's last digit; a larger one
    // follows in whole steps of that many pips.
    const bool stopSide = order.type == "S" || order.type == "SE" || order.type == "RE" || order.type == "RTE";
    const int direction = order.buy() == stopSide ? -1 : 1;
    const double step = order.trailStep == 1 ? std::pow(10.0, -offer.digits) : order.trailStep * offer.pip;
    const double gain = direction * (offer.pushedPrice(order.buy()) - order.trailRate);
    // The small addition keeps a gain of exactly n steps from falling to n-1 through
    // floating-point error. A move the wrong way gives a negative count, so the rate never
    // retreats.
    const double moves = std::floor(gain / step + 1e-9);
    if (moves < 1)
        return false;
    const double shift = direction * moves * step;
    order.rate = roundedTo(order.rate + shift, offer.digits);
    // The band moves with the rate, so its width stays the same.
    if (order.type == "RE" || order.type == "RTE") {
        order.rateMin = roundedTo(order.rateMin + shift, offer.digits);
        order.rateMax = roundedTo(order.rateMax + shift, offer.digits);
    }
    // Advances by the steps taken, not to the current price, so the unused remainder counts toward
    // the next step.
    order.trailRate = roundedTo(order.trailRate + shift, offer.digits);
    return true;
}

// Stops wait for the price to get worse, limits for it to get better: a buy stop at 1.1050 is
// reached at 1.1050 or above, a buy limit there at 1.1050 or below. Sells are the mirror, and a
// range needs the price between its two ends.
bool SimBook::reachedLocked(const BookOrder &order, const BookOffer &offer) const
{
    const double price = offer.openPrice(order.buy());
    // A thousandth of a pip absorbs floating-point noise, so a price equal to the rate counts as
    // reached.
    const double tolerance = offer.pip / 1000;
    if (order.type == "RE" || order.type == "RTE")
        return price >= order.rateMin - tolerance && price <= order.rateMax + tolerance;
    const bool stop = order.type == "S" || order.type == "SE";
    if (order.buy())
        return stop ? price >= order.rate - tolerance : price <= order.rate + tolerance;
    return stop ? price <= order.rate + tolerance : price >= order.rate - tolerance;
}

// Peg type "0" measures from the trade's open rate, other types from the current price. The offset
// is in signed pips: an open rate of 1.1000, offset -20 and pip 0.0001 give 1.0980.
double SimBook::pegRateLocked(const BookOrder &order, double openRate) const
{
    const BookOffer &offer = offerOfLocked(order.offerId);
    const double base = order.pegType == "0" ? openRate : (offer.openPrice(order.buy()));
    return roundedTo(base + order.pegOffset * offer.pip, offer.digits);
}

// The price difference times the amount is in the quote currency: buying 10000 at 1.1000 and
// closing at 1.1050 gives 50. If the account uses the base currency, that is divided by the close
// rate: 50 / 1.1050 is about 45.25.
double SimBook::profitInAccountCurrencyLocked(const BookTrade &trade, int amount, double closeRate) const
{
    const BookOffer &offer = offerOfLocked(trade.offerId);
    double profit = (trade.buy() ? closeRate - trade.openRate : trade.openRate - closeRate) * amount;
    const std::string quote = offer.quoteCurrency();
    if (quote != m_accountCurrency) {
        if (offer.base() == m_accountCurrency && closeRate > 0) {
            profit /= closeRate;
        } else {
            // Otherwise a third offer converts: one quoted as quote/account multiplies by its bid,
            // one quoted the other way round divides by its ask. The first match in m_offers ends
            // the search.
            for (const BookOffer &cross : m_offers) {
                if (cross.instrument == quote + "/" + m_accountCurrency) {
                    profit *= cross.tradedBid();
                    break;
                }
                if (cross.instrument == m_accountCurrency + "/" + quote && cross.tradedAsk() > 0) {
                    profit /= cross.tradedAsk();
                    break;
                }
            }
        }
    }
    return roundedTo(profit, 2);
}

} // namespace ztg::sim
