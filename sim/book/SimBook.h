#pragma once
// The simulated server's book: its accounts, offers, orders, trades and closed trades,
// made from its data, and the rules by which it answers the order commands (create,
// edit, delete, contingency groups, closes) and moves with the price ticker. Every
// operation gives the answers to the command's requests and the table updates that
// follow, in the order the server sends them; the server delivers both.
// Deterministic: the same data, seed and operations give the same rows.
// Threads: any; m_mutex guards every field, and each public operation holds it
// throughout (the private ...Locked functions expect it held).
#include "SimData.h"
#include "RequestDecoding.h"
#include "book/BookClock.h"
#include "book/BookRecords.h"
#include "book/BookRows.h"
#include "book/PriceWalk.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ztg::sim {

class CommandParameters;

/// The answer to one request: accepted with its QEL result text, or refused with a text.
struct BookAnswer
{
    std::string requestId;
    bool accepted = false;
    std::string text;
};

struct BookOutcome
{
    std::vector<BookAnswer> answers;
    std::vector<BookUpdate> updates;
};

/// A copy of the book, tables in id order.
struct BookSnapshot
{
    std::vector<BookAccount> accounts;
    std::vector<BookOffer> offers;
    std::vector<BookOrder> orders;
    std::vector<BookTrade> trades;
    std::vector<BookClosedTrade> closedTrades;
};

/// The trading account of a login of the data (its AccountID is the user id).
BookAccount bookAccountOf(const std::string &user, const SimAccount &account);

class SimBook
{
public:
    /// Throws std::runtime_error when the data's trades name unknown accounts or offers.
    explicit SimBook(const SimData &data);

    /// Takes the settings the data now gives: its instruments' (trading status, precision,
    /// pip, adjustments), its accounts' order limits and least amounts, the accounts it adds
    /// and who deals. What trading made (prices, balances, orders, trades) stays.
    void adoptSettings(const SimData &data);
    /// Whether the book has offers to trade (without, it answers nothing).
    bool hasMarket() const { return !m_offers.empty(); }
    /// Whether code is an order command the book answers.
    static bool answers(int commandCode);
    /// The answers to a request (or to each request of a batch) of user, and the updates.
    BookOutcome handle(const DecodedQelRequest &request, const std::string &user);
    /// The result set of a table refresh of that command code for user (or, by account,
    /// for the account the request names); none for other codes.
    std::optional<std::string> tableAnswer(const DecodedQelRequest &request, const std::string &user) const;

    /// Sets an offer's prices, then fills what they reach. Unknown offer: nothing.
    BookOutcome setPrice(const std::string &offerId, double bid, double ask);
    /// One step of the seeded walk for the next offer in turn.
    BookOutcome tick();

    /// Writes the book's current prices (bid, ask, high, low, quote id) into the data's
    /// offer records of the same ids, so that a later login's offers show them.
    void writePrices(std::vector<SimRecord> &offers) const;

    BookSnapshot snapshot() const;
    /// Whether user sees the updates of that account (an empty id: an offer's, everyone's).
    bool sees(const std::string &user, const std::string &accountId) const;
    /// The rows every table should hold now (as its refresh would give them), by table code.
    std::map<std::string, std::vector<std::string>> tableRows() const;

private:
    /// What the requests of one batch share: the orders they made, by request id, and
    /// the contingency groups they start.
    struct Batch
    {
        std::map<std::string, std::string> orderByRequest;
        std::string ocoGroup;                            // of the legs of type 1
        std::map<std::string, std::string> ocoByPrimary; // an OTO's OCO legs, by the primary's request
        std::string newGroup;                            // of a join to a new group
    };

    // Commands (BookOrderCommands.cpp).
    BookAnswer placeLocked(const DecodedQelRequest &leg, const std::string &user, Batch &batch, BookOutcome &out);
    BookAnswer editLocked(const DecodedQelRequest &leg, const std::string &user, BookOutcome &out);
    BookAnswer deleteLocked(const DecodedQelRequest &leg, const std::string &user, BookOutcome &out);
    BookAnswer groupLocked(const DecodedQelRequest &leg, const std::string &user, Batch &batch, BookOutcome &out);
    BookAccount *accountForLocked(CommandParameters &params, const std::string &user);
    BookOrder *orderForLocked(CommandParameters &params, const std::string &user);
    bool checkAmountLocked(CommandParameters &params, const BookAccount &account, int amount) const;
    bool placeOnTradeLocked(CommandParameters &params, BookOrder &order, BookOutcome &out);
    /// A net-quantity close: every trade of the account on the offer of the other side.
    bool placeNetCloseLocked(CommandParameters &params, BookOrder &order, BookOutcome &out);
    bool placeEntryLocked(CommandParameters &params, BookOrder &order);
    bool placeOpenLocked(CommandParameters &params, BookOrder &order);
    /// Adds the stop (or limit) that waits for order to fill.
    void attachLocked(const BookOrder &order, const OrderAttachment &attachment, bool stop, BookOutcome &out);
    bool joinGroupLocked(CommandParameters &params, BookOrder &order, Batch &batch);

    // Execution (BookExecution.cpp).
    void openTradeLocked(BookOrder order, double rate, BookOutcome &out);
    /// Closes amount of the trade by the closing order (its filled amount so far in it);
    /// closingDone: the order is filled with this and goes.
    void closeTradeLocked(BookTrade &trade, int amount, BookOrder closing, double rate, BookOutcome &out,
                          bool closingDone = true);
    void deleteOrderLocked(const std::string &orderId, BookOutcome &out);
    void activateFollowersLocked(const BookOrder &filled, const BookTrade &trade, BookOutcome &out);
    void cancelSiblingsLocked(const BookOrder &filled, BookOutcome &out);
    void runTriggersLocked(const std::string &offerId, BookOutcome &out);
    bool trailLocked(BookOrder &order, const BookOffer &offer);
    bool reachedLocked(const BookOrder &order, const BookOffer &offer) const;
    double pegRateLocked(const BookOrder &order, double openRate) const;
    double profitInAccountCurrencyLocked(const BookTrade &trade, int amount, double closeRate) const;
    void emitOrderLocked(const BookOrder &order, char kind, BookOutcome &out) const;
    void emitTradeLocked(const BookTrade &trade, char kind, BookOutcome &out) const;
    void emitAccountLocked(const std::string &accountId, BookOutcome &out) const;
    void emitOfferLocked(const BookOffer &offer, BookOutcome &out) const;

    // Lookups (SimBook.cpp).
    BookOffer *offerLocked(const std::string &id);
    const BookOffer &offerOfLocked(const std::string &id) const;
    const BookAccount &accountOfLocked(const std::string &id) const;
    BookOrder *findOrderLocked(const std::string &id);
    BookTrade *findTradeLocked(const std::string &id);
    bool mayTradeLocked(const BookAccount &account, const std::string &user) const;
    std::string nextOrderIdLocked() { return std::to_string(m_nextOrder++); }
    std::string nextTradeIdLocked() { return std::to_string(m_nextTrade++); }
    BookOutcome movedLocked(BookOffer &offer);

    mutable std::mutex m_mutex;
    std::map<std::string, BookAccount> m_accounts; // by AccountID
    std::vector<BookOffer> m_offers;               // in the data's order; which ones is fixed at start
    std::map<long, BookOrder> m_orders;            // by numeric OrderID
    std::map<long, BookTrade> m_trades;            // by numeric TradeID
    std::vector<BookClosedTrade> m_closedTrades;   // in closing order
    std::set<std::string> m_dealers;               // users who may trade every account
    std::string m_accountCurrency;
    long m_nextOrder = 1001;
    long m_nextTrade = 5001;
    std::size_t m_nextTicked = 0;
    PriceWalk m_walk;
    BookClock m_clock;
};

} // namespace ztg::sim
