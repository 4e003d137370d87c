/*
 * Keeps a simulated trading book in memory: accounts, offers, orders, trades and closed trades.
 * The constructor loads it from SimData; after that handle applies order commands, setPrice and
 * tick move prices through movedLocked, and the reading methods copy data out or render it as
 * rows. The entry points take m_mutex once and then call the helpers whose names end in Locked,
 * which rely on it being held.
 */
#include "book/SimBook.h"

#include "book/OrderWireNames.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ztg::sim {
namespace {

constexpr int kDealerUserKind = 24;

std::string fieldOf(const SimRecord &record, const std::string &name)
{
    for (const auto &[key, value] : record.fields)
        if (key == name)
            return value;
    return "";
}

// The fallback covers a missing or empty field. Text that does not start with a number is not
// covered: atof reads it as 0.
double numberOf(const SimRecord &record, const std::string &name, double otherwise)
{
    const std::string text = fieldOf(record, name);
    return text.empty() ? otherwise : std::atof(text.c_str());
}

/// A working stop or limit order of the data on an open trade: the side that closes it.
BookOrder protectiveOrderOf(const SimRecord &record, const BookTrade &trade, const std::string &time)
{
    BookOrder order;
    order.id = record.name;
    order.statusTime = time;
    order.accountId = trade.accountId;
    order.offerId = trade.offerId;
    order.buySell = std::string(trade.buy() ? "S" : "B");
    order.stage = std::string("C");
    order.type = fieldOf(record, "type");
    order.tradeId = trade.id;
    order.amount = trade.amount;
    order.rate = numberOf(record, "rate", 0);
    const bool stop = order.type == "S";
    // The stop of a buy and the limit of a sell get -1; the limit of a buy and the stop of a sell
    // get 1.
    order.side = stop == trade.buy() ? -1 : 1;
    return order;
}

std::string systemProperty(const SimData &data, const std::string &name, const std::string &otherwise)
{
    for (const auto &[key, value] : data.systemProperties)
        if (key == name)
            return value;
    return otherwise;
}

/// The offer's settings from its instrument in the data (nothing when the data has none).
void readInstrument(BookOffer &offer, const SimData &data)
{
    // Digits, pip and trading status keep the offer's present value when the instrument leaves
    // them out, but the two adjustments go back to 0. adoptSettings calls this on live offers, so
    // prices must stay out of it.
    for (const SimRecord &instrument : data.instruments)
        if (instrument.name == offer.instrument) {
            offer.digits = static_cast<int>(numberOf(instrument, "precision", offer.digits));
            offer.pip = numberOf(instrument, "pip", offer.pip);
            offer.bidAdj = numberOf(instrument, "bid_adj", 0);
            offer.askAdj = numberOf(instrument, "ask_adj", 0);
            const std::string status = fieldOf(instrument, "trading_status");
            offer.tradingStatus = status.empty() ? offer.tradingStatus : status;
        }
}

BookOffer offerFrom(const SimRecord &record, const SimData &data)
{
    BookOffer offer;
    offer.id = record.name;
    offer.instrument = fieldOf(record, "instrument");
    // Needs offer.instrument from the line above, since that is the key it searches by.
    readInstrument(offer, data);
    offer.bid = numberOf(record, "bid", 0);
    offer.ask = numberOf(record, "ask", offer.bid);
    // High starts at the ask and low at the bid, the same sides movedLocked extends them by.
    offer.high = offer.ask;
    offer.low = offer.bid;
    return offer;
}

/// Every order of the account (or every one, without an account), in id order.
template <class Record, class Map>
std::vector<Record> valuesOf(const Map &map)
{
    std::vector<Record> values;
    for (const auto &[id, record] : map)
        values.push_back(record);
    return values;
}

} // namespace

// The user name becomes both the shown name and the owner, and the owner is what mayTradeLocked
// compares.
BookAccount bookAccountOf(const std::string &user, const SimAccount &simAccount)
{
    BookAccount account;
    account.id = std::to_string(simAccount.userId);
    account.name = user;
    account.owner = user;
    account.kind = simAccount.userKind == 22 ? "36" : "32";
    account.balance = simAccount.balance;
    account.amountLimit = simAccount.amountLimit;
    account.baseUnitSize = simAccount.baseUnitSize;
    account.m2mEquity = simAccount.m2mEquity;
    account.maintenanceType = simAccount.maintenanceType;
    account.hedgeMarginPct = simAccount.hedgeMarginPct;
    account.leverageProfileId = simAccount.leverageProfileId;
    account.tradingProfile = simAccount.tradingProfile;
    return account;
}

// Loads in the order the checks need: accounts and offers, then trades that name them, then orders
// that name trades. Bad data throws, so no half-loaded book comes into being. No lock is taken, as
// no other thread can reach the object yet.
SimBook::SimBook(const SimData &data)
    : m_accountCurrency(systemProperty(data, "AccountCurrency", "USD")), m_walk(data.seed), m_clock(data.bookTime)
{
    for (const auto &[user, simAccount] : data.accounts) {
        BookAccount account = bookAccountOf(user, simAccount);
        m_accounts[account.id] = account;
        // Each further account is a copy under another id, with the same owner and starting
        // balance.
        for (const std::string &id : simAccount.moreAccountIds) {
            BookAccount more = account;
            more.id = id;
            m_accounts[id] = std::move(more);
        }
        if (simAccount.userKind == kDealerUserKind)
            m_dealers.insert(user);
    }
    for (const SimRecord &offer : data.offers)
        m_offers.push_back(offerFrom(offer, data));
    for (const SimRecord &record : data.trades) {
        BookTrade trade;
        trade.id = record.name;
        trade.accountId = fieldOf(record, "account");
        trade.offerId = fieldOf(record, "offer");
        trade.buySell = fieldOf(record, "buy_sell");
        trade.amount = static_cast<int>(numberOf(record, "amount", 0));
        trade.openRate = numberOf(record, "open_rate", 0);
        trade.openTime = fieldOf(record, "open_time");
        // Building a row later looks up both records and throws when one is missing, so an unknown
        // name is stopped here.
        if (!m_accounts.count(trade.accountId) || !offerLocked(trade.offerId))
            throw std::runtime_error("trade '" + trade.id + "' names an unknown account or offer");
        if (trade.openTime.empty())
            trade.openTime = m_clock.now();
        // The number is the map key while the text is the id, so the two must agree: "007" reads
        // as 7, prints as "7" and is refused, as is "12a".
        const long id = std::atol(trade.id.c_str());
        if (id <= 0 || std::to_string(id) != trade.id)
            throw std::runtime_error("trade '" + trade.id + "' needs a number as its name");
        m_trades[id] = trade;
        // Keeps the counter above the highest loaded id, whatever order the records come in: after
        // trades 9 and 3 it is at least 10.
        m_nextTrade = std::max(m_nextTrade, id + 1);
    }
    for (const SimRecord &record : data.orders) {
        // The order takes its account and offer from this trade, so they need no check of their
        // own.
        const BookTrade *trade = findTradeLocked(fieldOf(record, "trade"));
        const std::string type = fieldOf(record, "type");
        const long id = std::atol(record.name.c_str());
        if (!trade || (type != "S" && type != "L") || id <= 0 || std::to_string(id) != record.name)
            throw std::runtime_error("order '" + record.name + "' needs a number, a known trade and type S or L");
        m_orders[id] = protectiveOrderOf(record, *trade, m_clock.now());
        m_nextOrder = std::max(m_nextOrder, id + 1);
    }
}

// Takes changed settings into a running book. Prices, orders, trades and the balances of known
// accounts stay as they are; a new account is added whole.
void SimBook::adoptSettings(const SimData &data)
{
    std::lock_guard lock(m_mutex);
    for (BookOffer &offer : m_offers)
        readInstrument(offer, data);
    for (const auto &[user, simAccount] : data.accounts) {
        const BookAccount fresh = bookAccountOf(user, simAccount);
        // emplace leaves an existing entry alone and returns it, which is why the two settings are
        // then copied one by one.
        const auto [known, added] = m_accounts.emplace(fresh.id, fresh);
        if (!added) {
            known->second.amountLimit = fresh.amountLimit;
            known->second.baseUnitSize = fresh.baseUnitSize;
        }
        if (simAccount.userKind == kDealerUserKind)
            m_dealers.insert(user);
        else
            m_dealers.erase(user);
    }
}

// These are the codes that handle has a branch for; a new one must be added in both places.
bool SimBook::answers(int commandCode)
{
    return commandCode == wire::kCreateOrder || commandCode == wire::kEditOrder ||
           commandCode == wire::kDeleteOrder || commandCode == wire::kContingencyCommand;
}

// Runs a request as a list of legs, a single command being a list of one. The lock is held across
// all legs, so no tick or price change falls between them.
BookOutcome SimBook::handle(const DecodedQelRequest &request, const std::string &user)
{
    std::lock_guard lock(m_mutex);
    BookOutcome out;
    Batch batch;
    std::vector<const DecodedQelRequest *> legs;
    if (request.isBatch())
        for (const DecodedQelRequest &child : request.children)
            legs.push_back(&child);
    else
        legs.push_back(&request);
    for (const DecodedQelRequest *leg : legs) {
        // A negative code means the leg brings none and takes the one of the enclosing request.
        const int code = leg->commandCode >= 0 ? leg->commandCode : request.commandCode;
        BookAnswer answer;
        if (code == wire::kCreateOrder)
            answer = placeLocked(*leg, user, batch, out);
        else if (code == wire::kEditOrder)
            answer = editLocked(*leg, user, out);
        else if (code == wire::kDeleteOrder)
            answer = deleteLocked(*leg, user, out);
        else if (code == wire::kContingencyCommand)
            answer = groupLocked(*leg, user, batch, out);
        else
            continue;
        // The answer carries the id of its own leg, so the answers of a batch can be told apart. A
        // leg with another code was skipped above and gets none.
        answer.requestId = leg->requestId;
        out.answers.push_back(std::move(answer));
    }
    return out;
}

// Finds the table whose codes include the request's, then lists the rows the user may see. None
// means the code is no table refresh; a refresh without rows still returns its result line.
std::optional<std::string> SimBook::tableAnswer(const DecodedQelRequest &request, const std::string &user) const
{
    struct RefreshCodes
    {
        const char *table;
        int trader, byAccount, byLogin, dealer;
    };
    static constexpr RefreshCodes kRefreshes[] = {
        {"ACCT", 5, -1, -1, 5}, {"ORDER", 8, 46, 45, 27}, {"TRADE", 10, 44, 43, 28}, {"CLSDTRADE", 67, 70, 69, 68}};
    const int code = request.commandCode;
    std::lock_guard lock(m_mutex);
    for (const RefreshCodes &refresh : kRefreshes) {
        if (code != refresh.trader && code != refresh.byAccount && code != refresh.byLogin && code != refresh.dealer)
            continue;
        std::string onlyAccount;
        if (code == refresh.byAccount)
            for (const DecodedParameter &parameter : request.parameters)
                if (parameter.name == wire::kAccount)
                    onlyAccount = parameter.value;
        // The dealer code alone is not enough: a user outside m_dealers who sends it gets the rows
        // of the accounts they own.
        const bool everyAccount = code == refresh.dealer && m_dealers.count(user);
        auto wanted = [&](const std::string &accountId) {
            const BookAccount &account = accountOfLocked(accountId);
            // A named account must also be one the user may trade, so asking for someone else's
            // gives an empty table, except to a dealer.
            if (!onlyAccount.empty())
                return accountId == onlyAccount && mayTradeLocked(account, user);
            return everyAccount || account.owner == user;
        };
        std::vector<std::string> rows;
        const std::string table = refresh.table;
        if (table == "ACCT") {
            for (const auto &[id, account] : m_accounts)
                if (wanted(id))
                    rows.push_back(accountRow(account));
        } else if (table == "ORDER") {
            for (const auto &[id, order] : m_orders)
                if (wanted(order.accountId))
                    rows.push_back(orderRow(order, accountOfLocked(order.accountId), offerOfLocked(order.offerId)));
        } else if (table == "TRADE") {
            for (const auto &[id, trade] : m_trades)
                if (wanted(trade.accountId))
                    rows.push_back(tradeRow(trade, accountOfLocked(trade.accountId), offerOfLocked(trade.offerId)));
        } else {
            for (const BookClosedTrade &closed : m_closedTrades)
                if (wanted(closed.trade.accountId))
                    rows.push_back(closedTradeRow(closed, accountOfLocked(closed.trade.accountId),
                                                  offerOfLocked(closed.trade.offerId)));
        }
        return tableAnswerText(table, rows);
    }
    return std::nullopt;
}

// Writes the book's present prices into offer records, matched by name. Records the book does not
// know stay as they are.
void SimBook::writePrices(std::vector<SimRecord> &offers) const
{
    std::lock_guard lock(m_mutex);
    for (SimRecord &record : offers) {
        const auto offer = std::find_if(m_offers.begin(), m_offers.end(),
                                        [&](const BookOffer &known) { return known.id == record.name; });
        if (offer == m_offers.end())
            continue;
        const std::pair<const char *, std::string> prices[] = {{"bid", rateText(offer->bid, offer->digits)},
                                                               {"ask", rateText(offer->ask, offer->digits)},
                                                               {"high", rateText(offer->high, offer->digits)},
                                                               {"low", rateText(offer->low, offer->digits)},
                                                               {"quote_id", std::to_string(offer->quote)}};
        for (const auto &[name, value] : prices) {
            // A field already there is changed in place, so the record's field order holds; a
            // missing one is added at the end.
            auto field = std::find_if(record.fields.begin(), record.fields.end(),
                                      [&](const auto &pair) { return pair.first == name; });
            if (field == record.fields.end())
                record.fields.emplace_back(name, value);
            else
                field->second = value;
        }
    }
}

// An unknown offer changes nothing and gives an empty outcome. Unlike tick, this does not advance
// the clock itself.
BookOutcome SimBook::setPrice(const std::string &offerId, double bid, double ask)
{
    std::lock_guard lock(m_mutex);
    BookOffer *offer = offerLocked(offerId);
    if (!offer)
        return {};
    offer->bid = bid;
    offer->ask = ask;
    return movedLocked(*offer);
}

BookOutcome SimBook::tick()
{
    std::lock_guard lock(m_mutex);
    // Guards the modulo below, which would divide by zero without offers.
    if (m_offers.empty())
        return {};
    // Offers take turns: with three of them, counts 0, 1, 2 and 3 pick the first, second, third
    // and first again.
    BookOffer &offer = m_offers[m_nextTicked++ % m_offers.size()];
    // A step of -3 with a pip of 0.0001 moves the price by -0.00003. Bid and ask move together,
    // which keeps the spread.
    const double step = m_walk.nextStep() * offer.pip / 10;
    offer.bid += step;
    offer.ask += step;
    m_clock.advance();
    return movedLocked(offer);
}

// The shared end of tick and setPrice. The quote number, high and low are brought up to date
// before the offer is emitted, and the triggers run last, against the new prices.
BookOutcome SimBook::movedLocked(BookOffer &offer)
{
    ++offer.quote;
    offer.high = std::max(offer.high, offer.ask);
    offer.low = std::min(offer.low, offer.bid);
    BookOutcome out;
    emitOfferLocked(offer, out);
    runTriggersLocked(offer.id, out);
    return out;
}

// All parts are copied under one lock, so they belong to the same moment and can be read later
// without it.
BookSnapshot SimBook::snapshot() const
{
    std::lock_guard lock(m_mutex);
    BookSnapshot copy;
    copy.accounts = valuesOf<BookAccount>(m_accounts);
    copy.offers = m_offers;
    copy.orders = valuesOf<BookOrder>(m_orders);
    copy.trades = valuesOf<BookTrade>(m_trades);
    copy.closedTrades = m_closedTrades;
    return copy;
}

// Lists the rows of all accounts, with no user filter. A table without rows has no key in the
// result.
std::map<std::string, std::vector<std::string>> SimBook::tableRows() const
{
    std::lock_guard lock(m_mutex);
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto &[id, account] : m_accounts)
        rows["ACCT"].push_back(accountRow(account));
    for (const auto &[id, order] : m_orders)
        rows["ORDER"].push_back(orderRow(order, accountOfLocked(order.accountId), offerOfLocked(order.offerId)));
    for (const auto &[id, trade] : m_trades)
        rows["TRADE"].push_back(tradeRow(trade, accountOfLocked(trade.accountId), offerOfLocked(trade.offerId)));
    for (const BookClosedTrade &closed : m_closedTrades)
        rows["CLSDTRADE"].push_back(
            closedTradeRow(closed, accountOfLocked(closed.trade.accountId), offerOfLocked(closed.trade.offerId)));
    return rows;
}

BookOffer *SimBook::offerLocked(const std::string &id)
{
    for (BookOffer &offer : m_offers)
        if (offer.id == id)
            return &offer;
    return nullptr;
}

const BookOffer &SimBook::offerOfLocked(const std::string &id) const
{
    for (const BookOffer &offer : m_offers)
        if (offer.id == id)
            return offer;
    throw std::logic_error("the book holds a record of the unknown offer " + id);
}

// Takes the lock itself, unlike the helpers around it. An empty account id marks data for
// everyone, and an unknown account is seen by nobody.
bool SimBook::sees(const std::string &user, const std::string &accountId) const
{
    if (accountId.empty())
        return true;
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(accountId);
    return found != m_accounts.end() && mayTradeLocked(found->second, user);
}

const BookAccount &SimBook::accountOfLocked(const std::string &id) const { return m_accounts.at(id); }

// atol also reads "12x" as 12, so the stored id is compared as well and such a text finds nothing.
BookOrder *SimBook::findOrderLocked(const std::string &id)
{
    const auto found = m_orders.find(std::atol(id.c_str()));
    return found == m_orders.end() || found->second.id != id ? nullptr : &found->second;
}

BookTrade *SimBook::findTradeLocked(const std::string &id)
{
    const auto found = m_trades.find(std::atol(id.c_str()));
    return found == m_trades.end() || found->second.id != id ? nullptr : &found->second;
}

// Owners reach their own accounts and dealers reach all of them; sees and the refresh of a named
// account both depend on this rule.
bool SimBook::mayTradeLocked(const BookAccount &account, const std::string &user) const
{
    return account.owner == user || m_dealers.count(user) != 0;
}

} // namespace ztg::sim
