// How the book answers the order commands: create (open, entry, stop and limit on a
// trade, close), edit, delete and the contingency command.
#include "book/SimBook.h"

#include "book/BookRefusals.h"
#include "book/CommandParameters.h"
#include "book/OrderWireNames.h"

#include <cmath>

namespace ztg::sim {
namespace {

// The empty first text marks an answer without a refusal; the body carries the new or touched
// order's id, so order 101 answers "0;", then "101;N;", each on its own line.
BookAnswer accepted(const std::string &orderId) { return {"", true, "0;\n" + orderId + ";N;\n"}; }

BookAnswer refused(const std::string &text) { return {"", false, text}; }

// A plain rate wins over a peg, and the offset counts only beside a peg type. With neither,
// present stays false and the caller drops the attachment, trail step included. Limits pass a null
// trailName because they take no trail.
OrderAttachment readAttachment(CommandParameters &params, const char *rateName, const char *pegTypeName,
                          const char *pegOffsetName, const char *trailName)
{
    OrderAttachment attachment;
    if (const std::optional<double> rate = params.number(rateName)) {
        attachment.present = true;
        attachment.rate = *rate;
    } else if (params.has(pegTypeName)) {
        attachment.present = true;
        attachment.pegType = params.rowText(pegTypeName);
        attachment.pegOffset = params.number(pegOffsetName).value_or(0);
    }
    if (trailName)
        attachment.trailStep = params.whole(trailName).value_or(0);
    return attachment;
}

/// Whether a stop (or limit) rate protects a trade of that side opened around reference.
bool onRightSide(bool buyTrade, bool stop, double rate, double reference)
{
    // A buy trade opened around 1.1000 with a stop at 1.0950 gives below true and stop true, which
    // passes; a limit at 1.0950 gives true against false and fails. For a sell trade the
    // comparison is reversed.
    const bool below = rate < reference;
    return buyTrade ? below == stop : below != stop;
}

// Buy with side 1 and sell with side -1 are stops; buy with -1 and sell with 1 are limits. Entries
// and orders on a trade both take their type from this.
bool isStopSide(const std::string &buySell, int side) { return (buySell == "B") == (side == 1); }

/// A text that a row can carry as it is, or nothing.
std::string rowSafe(const std::string &text) { return text.find_first_of(";\n") == std::string::npos ? text : ""; }

/// The order a create command asks for, before its kind is known.
BookOrder newOrder(const DecodedQelRequest &leg, CommandParameters &params, const BookAccount &account,
                   const BookOffer &offer)
{
    BookOrder order;
    // Rows are split at ';' and line breaks, so an id holding either is left blank here rather
    // than breaking the row. The command itself still goes on.
    order.requestId = rowSafe(leg.requestId);
    order.customId = params.rowText(wire::kCustomId);
    order.parties = rowSafe(leg.parties);
    order.accountId = account.id;
    order.offerId = offer.id;
    order.buySell = params.text(wire::kBuySell);
    order.stage = params.has(wire::kStage) ? params.rowText(wire::kStage) : "O";
    if (params.has(wire::kTimeInForce))
        order.timeInForce = params.rowText(wire::kTimeInForce);
    return order;
}

} // namespace

// Finds the account the command names and checks that the user may trade it. Both failures give
// the same refusal text, recorded in params; the caller sees null and answers with
// params.refusal().
BookAccount *SimBook::accountForLocked(CommandParameters &params, const std::string &user)
{
    const std::string id = params.text(wire::kAccount);
    const auto found = m_accounts.find(id);
    if (found == m_accounts.end() || !mayTradeLocked(found->second, user)) {
        params.refuse(refusalText(Refusal::UnknownAccount, {id}));
        return nullptr;
    }
    return &found->second;
}

// Resolves the account first, then the order, and returns a pointer into the book for edit, delete
// and the contingency command to work on. Null means that the refusal is already in params.
BookOrder *SimBook::orderForLocked(CommandParameters &params, const std::string &user)
{
    const BookAccount *account = accountForLocked(params, user);
    if (!account)
        return nullptr;
    const std::string id = params.text(wire::kOrderId);
    if (id.empty()) {
        params.refuse(refusalText(Refusal::OrderIdMissing));
        return nullptr;
    }
    BookOrder *order = findOrderLocked(id);
    // An order of another account is answered exactly like one that does not exist.
    if (!order || order->accountId != account->id) {
        params.refuse(refusalText(Refusal::UnknownOrder, {id}));
        return nullptr;
    }
    return order;
}

// Bounds are inclusive: with a base unit of 1000, 999 is refused and 1000 passes. The result also
// reflects any refusal params already held, so false need not mean that the amount was wrong.
bool SimBook::checkAmountLocked(CommandParameters &params, const BookAccount &account, int amount) const
{
    if (amount < account.baseUnitSize || amount <= 0)
        params.refuse(refusalText(Refusal::AmountBelowMinimum,
                                  {std::to_string(amount), std::to_string(account.baseUnitSize)}));
    else if (account.amountLimit > 0 && amount > account.amountLimit)
        params.refuse(refusalText(Refusal::AmountOverLimit,
                                  {std::to_string(amount), std::to_string(account.amountLimit)}));
    return !params.refused();
}

// Sorts a create command by its parameters: net quantity without a trade id closes the whole
// opposite position, a trade id means a stop, limit or close on that trade, a side means an entry,
// and the rest opens at the market. For entries and opens nothing is stored or emitted until the
// last check has passed.
BookAnswer SimBook::placeLocked(const DecodedQelRequest &leg, const std::string &user, Batch &batch, BookOutcome &out)
{
    CommandParameters params(leg.parameters);
    const BookAccount *account = accountForLocked(params, user);
    if (!account)
        return refused(params.refusal());
    const BookOffer *offer = offerLocked(params.text(wire::kOffer));
    if (!offer)
        return refused(refusalText(Refusal::UnknownOffer, {params.text(wire::kOffer)}));
    if (offer->tradingStatus != "T")
        return refused(refusalText(Refusal::InstrumentClosed, {offer->instrument}));

    BookOrder order = newOrder(leg, params, *account, *offer);
    order.statusTime = m_clock.now();
    // Read early but not demanded yet: a net close works out its own amount, and an order on a
    // trade can do without one.
    const std::optional<int> amount = params.whole(wire::kAmount);
    if (params.refused())
        return refused(params.refusal());
    if (order.buySell != "B" && order.buySell != "S")
        return refused(refusalText(Refusal::BuySellMissing));
    if (params.text(wire::kNetQuantity) == "Y" && !params.has(wire::kTradeId)) {
        if (params.has(wire::kSide))
            return refused(refusalText(Refusal::NetQuantityUnsupported));
        if (!placeNetCloseLocked(params, order, out))
            return refused(params.refusal());
        return accepted(order.id);
    }

    if (params.has(wire::kTradeId)) {
        // Zero stands for no amount given; placeOnTradeLocked then closes the whole trade.
        order.amount = amount.value_or(0);
        if (!placeOnTradeLocked(params, order, out))
            return refused(params.refusal());
        return accepted(order.id);
    }
    if (!amount)
        return refused(refusalText(Refusal::AmountMissing));
    if (!checkAmountLocked(params, *account, *amount))
        return refused(params.refusal());
    order.amount = *amount;
    // The id must exist before joinGroupLocked, which may use it as the name of a new group.
    order.id = nextOrderIdLocked();
    if (!joinGroupLocked(params, order, batch))
        return refused(params.refusal());
    const bool placed = params.has(wire::kSide) ? placeEntryLocked(params, order) : placeOpenLocked(params, order);
    // Both attachments are read before the refusal check below, so a bad value in either one
    // refuses the order before it reaches the book.
    const OrderAttachment stop =
        readAttachment(params, wire::kRateStop, wire::kPegTypeStop, wire::kPegOffsetStop, wire::kTrailStepStop);
    const OrderAttachment limit = readAttachment(params, wire::kRateLimit, wire::kPegTypeLimit, wire::kPegOffsetLimit, nullptr);
    if (!placed || params.refused())
        return refused(params.refusal());
    // An entry's stop and limit are measured from the rate it will open at, those of a market
    // order from the price it could be closed at now. Pegged attachments skip the test, as their
    // rate is still 0.
    const double reference = order.isEntry() ? order.rate : offer->closePrice(order.buy());
    for (const auto &[attachment, isStop] : {std::pair{stop, true}, std::pair{limit, false}})
        if (attachment.present && attachment.pegType.empty() &&
            !onRightSide(order.buy(), isStop, attachment.rate, reference))
            return refused(refusalText(Refusal::RateWrongSide, {rateText(attachment.rate, offer->digits)}));

    // Lets a later leg of the same batch name this order as its primary by request id, even after
    // it has filled and left the book.
    batch.orderByRequest[order.requestId] = order.id;
    m_orders[std::stol(order.id)] = order;
    emitOrderLocked(order, 'I', out);
    // The attachments go into the book before the order can fill, because they wait for that fill
    // to start working.
    for (const auto &[attachment, isStop] : {std::pair{stop, true}, std::pair{limit, false}})
        if (attachment.present)
            attachLocked(order, attachment, isStop, out);
    // Entries stay in the book until the market reaches them, and an order that waits for its
    // primary is not opened here either.
    if (order.working && (order.type == "OM" || order.type == "O" || order.type == "OL" || order.type == "OR")) {
        openTradeLocked(order, offer->openPrice(order.buy()), out);
        runTriggersLocked(order.offerId, out); // what its fill made work may fill at once
    }
    return accepted(order.id);
}

// Builds the waiting stop or limit of a new order: opposite side, same amount, and tied to the
// order by id because no trade exists yet. It keeps the order's request id, which joinGroupLocked
// has to allow for when it looks up a primary.
void SimBook::attachLocked(const BookOrder &order, const OrderAttachment &attachment, bool stop, BookOutcome &out)
{
    BookOrder attached;
    attached.id = nextOrderIdLocked();
    attached.requestId = order.requestId;
    attached.customId = order.customId;
    attached.statusTime = order.statusTime;
    attached.accountId = order.accountId;
    attached.offerId = order.offerId;
    attached.buySell = std::string(order.buy() ? "S" : "B");
    attached.stage = std::string("C");
    attached.type = std::string(stop ? "S" : "L");
    attached.amount = order.amount;
    attached.rate = attachment.rate;
    // For a buy order the stop gets -1 and the limit 1; for a sell order it is the other way
    // round. With the reversed buySell this agrees with isStopSide: a sell with -1 is a stop.
    attached.side = stop == order.buy() ? -1 : 1;
    attached.working = false;
    attached.contingentOrderId = order.id;
    attached.primaryId = order.id;
    attached.pegType = attachment.pegType;
    attached.pegOffset = attachment.pegOffset;
    attached.trailStep = attachment.trailStep;
    m_orders[std::stol(attached.id)] = attached;
    emitOrderLocked(attached, 'I', out);
}

// Links a new order to others by contingency type. Type 1 forms a group within the batch, 2 and 3
// wait for a primary, 4 waits for a primary and shares a group with its siblings; other values
// leave the order as it is. Needs order.id to be set.
bool SimBook::joinGroupLocked(CommandParameters &params, BookOrder &order, Batch &batch)
{
    const int type = params.whole(wire::kContingencyType).value_or(0);
    if (params.refused())
        return false;
    if (type == 1) {
        // The first order of type 1 names the group for the batch: orders 101 and 102 both end up
        // with contingentOrderId "101".
        if (batch.ocoGroup.empty())
            batch.ocoGroup = order.id;
        order.contingencyType = 1;
        order.contingentOrderId = batch.ocoGroup;
        return true;
    }
    if (type != 2 && type != 3 && type != 4)
        return true;
    const std::string primaryRequest = params.text(wire::kPrimaryQid);
    std::string primary;
    bool filled = false; // the batch's own primary, filled as it came
    if (const auto found = batch.orderByRequest.find(primaryRequest); found != batch.orderByRequest.end()) {
        primary = found->second;
        // A primary this batch placed but the book no longer holds counts as filled, so the new
        // order works at once instead of waiting for a fill that has already happened.
        filled = !findOrderLocked(primary);
    } else {
        // Falls back to orders already in the book. Stops and limits are skipped because attached
        // ones carry the request id of their order and would be taken for the primary. If several
        // match, the last one visited wins.
        for (const auto &[id, existing] : m_orders)
            if (!primaryRequest.empty() && existing.requestId == primaryRequest && !existing.isStopOrLimit())
                primary = existing.id;
    }
    if (primary.empty() || (!filled && !findOrderLocked(primary))) {
        params.refuse(refusalText(Refusal::UnknownPrimary, {primaryRequest}));
        return false;
    }
    order.primaryId = primary;
    order.working = filled;
    // Type 3 is stored as 2, so later code sees just one kind of dependent order.
    order.contingencyType = type == 4 ? 4 : 2;
    if (type == 4) {
        // emplace keeps an existing entry, so the first order for a primary names the group:
        // orders 12 and 13 of type 4 on one primary both get "12". The primary itself is held in
        // primaryId.
        auto [group, added] = batch.ocoByPrimary.emplace(primaryRequest, order.id);
        order.contingentOrderId = group->second;
    } else {
        order.contingentOrderId = primary;
    }
    return true;
}

// Chooses among the market types. Without the open limit kind it is "OM"; with it, both range
// bounds give "OR", else a rate gives "OL", else "O". Only the order is filled in; placeLocked
// stores and opens it.
bool SimBook::placeOpenLocked(CommandParameters &params, BookOrder &order)
{
    const BookOffer &offer = offerOfLocked(order.offerId);
    const double price = offer.openPrice(order.buy());
    order.rate = price;
    if (params.text(wire::kOrderType) != wire::kOpenLimit) {
        order.type = std::string("OM");
        return true;
    }
    const std::optional<double> low = params.number(wire::kRateMin);
    const std::optional<double> high = params.number(wire::kRateMax);
    const std::optional<double> rate = params.number(wire::kRate);
    bool within = true;
    if (low && high) {
        order.type = std::string("OR");
        order.rateMin = *low;
        order.rateMax = *high;
        // The range is inclusive, and order.rate keeps the current price. For a single rate the
        // price must be no worse than it: a buy at 1.1003 fails when the ask is 1.1005.
        within = price >= *low && price <= *high;
    } else if (rate) {
        order.type = std::string("OL");
        order.rate = *rate;
        within = order.buy() ? price <= *rate : price >= *rate;
    } else {
        order.type = std::string("O");
    }
    // An order still waiting for its primary is not held against today's price, since it will not
    // open now.
    if (!within && order.working)
        params.refuse(refusalText(Refusal::MarketAwayFromRate, {rateText(price, offer.digits)}));
    return !params.refused();
}

// Fills in a range, stop or limit entry and leaves storing it to placeLocked, which also needs
// order.rate as the reference for attached stops and limits.
bool SimBook::placeEntryLocked(CommandParameters &params, BookOrder &order)
{
    const BookOffer &offer = offerOfLocked(order.offerId);
    const std::optional<int> side = params.whole(wire::kSide);
    const std::optional<double> rate = params.number(wire::kRate);
    const std::optional<double> low = params.number(wire::kRateMin);
    const std::optional<double> high = params.number(wire::kRateMax);
    order.trailStep = params.whole(wire::kTrailStep).value_or(0);
    // The trail follows the pushed price, without the adjustments that the traded prices include.
    order.trailRate = offer.pushedPrice(order.buy());
    if (params.refused())
        return false;
    // Any value other than -1 counts as 1.
    order.side = side && *side == -1 ? -1 : 1;
    const std::string kind = params.text(wire::kOrderType);
    if (kind == wire::kRangeEntry || kind == wire::kRangeTrailingEntry) {
        order.type = kind == wire::kRangeEntry ? "RE" : "RTE";
        if (!low || !high) {
            params.refuse(refusalText(Refusal::RateMissing));
            return false;
        }
        order.rateMin = *low;
        order.rateMax = *high;
        // A range has no single rate, so its lower bound stands in; editLocked keeps the same
        // rule.
        order.rate = *low;
        return true;
    }
    order.type = std::string(isStopSide(order.buySell, order.side) ? "SE" : "LE");
    if (rate) {
        order.rate = *rate;
    } else if (params.has(wire::kPegType)) {
        order.pegType = params.rowText(wire::kPegType);
        order.pegOffset = params.number(wire::kPegOffset).value_or(0);
        // The offset is in pips and is added to the current open price whatever the peg type:
        // 1.10000 with -20 pips of 0.0001 gives 1.09800.
        order.rate = roundedTo(offer.openPrice(order.buy()) + order.pegOffset * offer.pip, offer.digits);
    } else {
        params.refuse(refusalText(Refusal::RateMissing));
        return false;
    }
    // A working entry whose rate is already reached is refused; one waiting for its primary is not
    // tested.
    if (order.working && reachedLocked(order, offer))
        params.refuse(refusalText(Refusal::RateWrongSide, {rateText(order.rate, offer.digits)}));
    return !params.refused();
}

// With a side it places a stop or limit on the trade, without one it closes the trade, or part of
// it, at once. The trade must belong to the order's account and offer. An order id is drawn only
// after the last check.
bool SimBook::placeOnTradeLocked(CommandParameters &params, BookOrder &order, BookOutcome &out)
{
    BookTrade *trade = findTradeLocked(params.text(wire::kTradeId));
    if (!trade || trade->accountId != order.accountId || trade->offerId != order.offerId) {
        params.refuse(refusalText(Refusal::UnknownTrade, {params.text(wire::kTradeId)}));
        return false;
    }
    const BookOffer &offer = offerOfLocked(order.offerId);
    order.tradeId = trade->id;
    // The trade decides the direction, overriding the command's buySell, since an order on a trade
    // must run against it.
    order.buySell = std::string(trade->buy() ? "S" : "B");
    const double market = offer.closePrice(trade->buy());
    if (params.has(wire::kSide)) {
        order.side = params.whole(wire::kSide).value_or(0) == -1 ? -1 : 1;
        order.type = std::string(isStopSide(order.buySell, order.side) ? "S" : "L");
        order.stage = std::string("C");
        // A stop or limit covers the whole trade; an amount in the command is ignored.
        order.amount = trade->amount;
        order.trailStep = params.whole(wire::kTrailStep).value_or(0);
        order.trailRate = offer.pushedPrice(order.buy());
        if (const std::optional<double> rate = params.number(wire::kRate)) {
            order.rate = *rate;
        } else if (params.has(wire::kPegType)) {
            order.pegType = params.rowText(wire::kPegType);
            order.pegOffset = params.number(wire::kPegOffset).value_or(0);
            order.rate = pegRateLocked(order, trade->openRate);
        } else {
            params.refuse(refusalText(Refusal::RateMissing));
        }
        if (params.refused())
            return false;
        // A trade holds at most one stop and one limit placed this way; changing one goes through
        // the edit command.
        for (const auto &[id, existing] : m_orders)
            if (existing.tradeId == trade->id && existing.type == order.type) {
                params.refuse(refusalText(order.type == "S" ? Refusal::OrderHasStop : Refusal::OrderHasLimit, {trade->id}));
                return false;
            }
        if (reachedLocked(order, offer)) {
            params.refuse(refusalText(Refusal::RateWrongSide, {rateText(order.rate, offer.digits)}));
            return false;
        }
        order.id = nextOrderIdLocked();
        m_orders[std::stol(order.id)] = order;
        emitOrderLocked(order, 'I', out);
        return true;
    }
    // A close of the trade, or of part of it, at the market.
    if (order.amount == 0)
        order.amount = trade->amount;
    if (order.amount > trade->amount) {
        params.refuse(refusalText(Refusal::AmountOverTrade, {std::to_string(order.amount), std::to_string(trade->amount)}));
        return false;
    }
    // Catches negative amounts. The account's base unit is not applied to a close, so the minimum
    // named is 1.
    if (order.amount <= 0) {
        params.refuse(refusalText(Refusal::AmountBelowMinimum, {std::to_string(order.amount), "1"}));
        return false;
    }
    order.type = std::string("CM");
    order.rate = market;
    if (const std::optional<double> rate = params.number(wire::kRate)) {
        order.type = std::string("CL");
        order.rate = *rate;
        // Closing a buy trade is a sell, so with the market at 1.1000 a rate of 1.0998 passes and
        // 1.1002 is refused. The close below still executes at the market price, not at the given
        // rate.
        if (!(order.buy() ? market <= *rate : market >= *rate))
            params.refuse(refusalText(Refusal::MarketAwayFromRate, {rateText(market, offer.digits)}));
    }
    if (params.refused())
        return false;
    order.id = nextOrderIdLocked();
    m_orders[std::stol(order.id)] = order;
    // The order's row goes out before closeTradeLocked, so that the close refers to an order
    // already announced.
    emitOrderLocked(order, 'I', out);
    closeTradeLocked(*trade, order.amount, order, market, out);
    return true;
}

// Closes all trades of the account in this offer that run against the order, under one order for
// their summed amount. A buy closes sell trades; any amount in the command plays no part.
bool SimBook::placeNetCloseLocked(CommandParameters &params, BookOrder &order, BookOutcome &out)
{
    const BookOffer &offer = offerOfLocked(order.offerId);
    std::vector<std::string> closed; // the account's trades of the other side, oldest first
    int amount = 0;
    for (const auto &[id, trade] : m_trades)
        if (trade.accountId == order.accountId && trade.offerId == order.offerId && trade.buySell != order.buySell) {
            // Ids are kept instead of pointers, and each trade is looked up again right before its
            // close, so nothing into m_trades is held while the closes change the book.
            closed.push_back(trade.id);
            amount += trade.amount;
        }
    if (closed.empty()) {
        params.refuse(refusalText(Refusal::NoNetPosition, {order.buy() ? "sell" : "buy", offer.instrument}));
        return false;
    }
    order.type = std::string("CM");
    order.netQuantity = true;
    order.amount = amount;
    order.rate = offer.openPrice(order.buy());
    order.id = nextOrderIdLocked();
    m_orders[std::stol(order.id)] = order;
    emitOrderLocked(order, 'I', out);
    // This copy carries the running fill from trade to trade. With trades of 3000 and 2000 the
    // order's amount is 5000; the first close sees filledAmount 0, the second 3000 and, as the
    // final one, a true last argument.
    BookOrder closing = order;
    for (std::size_t i = 0; i < closed.size(); ++i) {
        BookTrade &trade = *findTradeLocked(closed[i]);
        const int tradeAmount = trade.amount;
        closeTradeLocked(trade, tradeAmount, closing, order.rate, out, i + 1 == closed.size());
        closing.filledAmount += tradeAmount;
    }
    return true;
}

BookAnswer SimBook::editLocked(const DecodedQelRequest &leg, const std::string &user, BookOutcome &out)
{
    CommandParameters params(leg.parameters);
    BookOrder *found = orderForLocked(params, user);
    if (!found)
        return refused(params.refusal());
    // Changes are made on a copy and written back after the last check, so a refused edit leaves
    // the booked order untouched.
    BookOrder order = *found;
    const BookOffer &offer = offerOfLocked(order.offerId);
    if (const std::optional<double> rate = params.number(wire::kRate)) {
        order.rate = *rate;
        // A fixed rate ends the peg; otherwise the order would hold both.
        order.pegType.clear();
        order.pegOffset = 0;
    } else if (params.has(wire::kPegType)) {
        order.pegType = params.rowText(wire::kPegType);
        order.pegOffset = params.number(wire::kPegOffset).value_or(0);
        const BookTrade *trade = findTradeLocked(order.tradeId);
        // An order without a trade has no open rate, so its present rate is passed instead.
        order.rate = pegRateLocked(order, trade ? trade->openRate : order.rate);
    }
    if (const std::optional<double> low = params.number(wire::kRateMin))
        order.rateMin = *low;
    if (const std::optional<double> high = params.number(wire::kRateMax))
        order.rateMax = *high;
    // Range entries take their rate from the lower bound, which overrides a plain rate sent with
    // the edit.
    if (order.type == "RE" || order.type == "RTE")
        order.rate = order.rateMin;
    if (const std::optional<int> step = params.whole(wire::kTrailStep)) {
        order.trailStep = *step;
        // A new step starts the trail afresh from the current pushed price.
        order.trailRate = offer.pushedPrice(order.buy());
    }
    // An amount sent for an order on a trade is ignored, as that order is bound to its trade.
    if (const std::optional<int> amount = params.whole(wire::kAmount); amount && order.tradeId.empty())
        if (checkAmountLocked(params, accountOfLocked(order.accountId), *amount))
            order.amount = *amount;
    if (params.refused())
        return refused(params.refusal());
    if (order.working && (order.isEntry() || order.isStopOrLimit()) && reachedLocked(order, offer))
        return refused(refusalText(Refusal::RateWrongSide, {rateText(order.rate, offer.digits)}));
    order.statusTime = m_clock.now();
    *found = order;
    emitOrderLocked(order, 'U', out);
    return accepted(order.id);
}

BookAnswer SimBook::deleteLocked(const DecodedQelRequest &leg, const std::string &user, BookOutcome &out)
{
    CommandParameters params(leg.parameters);
    const BookOrder *order = orderForLocked(params, user);
    if (!order)
        return refused(params.refusal());
    // The id is copied because the order may not be used once deleteOrderLocked has run.
    const std::string id = order->id;
    deleteOrderLocked(id, out);
    return accepted(id);
}

// Changes the contingency of an order already in the book: type 0 takes it out, 1 puts it into a
// group, any other value makes it wait for the order named by the contingency id.
BookAnswer SimBook::groupLocked(const DecodedQelRequest &leg, const std::string &user, Batch &batch, BookOutcome &out)
{
    CommandParameters params(leg.parameters);
    BookOrder *order = orderForLocked(params, user);
    const int type = params.whole(wire::kContingencyType).value_or(0);
    if (!order || params.refused())
        return refused(params.refusal());
    const std::string groupId = params.text(wire::kContingencyId);
    if (type == 0) {
        order->contingencyType = 0;
        // A stop or limit keeps its link and its working state, since they tie it to the order it
        // came with. Other orders are freed and start working.
        if (!order->isStopOrLimit()) {
            order->contingentOrderId.clear();
            order->primaryId.clear();
            order->working = true;
        }
    } else if (type == 1) {
        std::string group = groupId;
        if (group.empty()) {
            // Without a group id the first leg's order names a new group and later legs of the
            // batch join it: 201 and 202 both get "201".
            if (batch.newGroup.empty())
                batch.newGroup = order->id;
            group = batch.newGroup;
        } else {
            bool known = findOrderLocked(group) != nullptr;
            // The order that named the group may be gone, so a remaining member also proves that
            // it exists. Members of type 0 do not count: attached stops and limits point to their
            // order in the same field.
            for (const auto &[id, member] : m_orders)
                known = known || (member.contingentOrderId == group && member.contingencyType != 0);
            if (!known)
                return refused(refusalText(Refusal::UnknownGroup, {group}));
        }
        order->contingencyType = 1;
        order->contingentOrderId = group;
    } else {
        const BookOrder *primary = findOrderLocked(groupId);
        // The primary must be another order of the same account; an order waiting for itself would
        // never start.
        if (!primary || primary->id == order->id || primary->accountId != order->accountId)
            return refused(refusalText(Refusal::UnknownGroup, {groupId}));
        order->contingencyType = 2;
        order->contingentOrderId = primary->id;
        order->primaryId = primary->id;
        order->working = false;
    }
    order->statusTime = m_clock.now();
    // A copy, because the triggers below may fill the order just set working and remove it from
    // the book.
    const BookOrder changed = *order;
    emitOrderLocked(changed, 'U', out);
    runTriggersLocked(changed.offerId, out);
    return accepted(changed.id);
}

} // namespace ztg::sim
