#pragma once
// The records of the simulated server's book: accounts, offers, orders, trades and
// closed trades, as plain values. The book (SimBook.h) owns them; snapshots copy them.
#include <string>

namespace ztg::sim {

/// value rounded to that many decimals (half away from zero); in BookRows.cpp.
double roundedTo(double value, int digits);

struct BookAccount
{
    std::string id;
    std::string name;
    std::string owner;      // the user who trades it
    std::string kind = "32";
    double balance = 50000;
    int amountLimit = 0;    // the largest amount of one order; 0: none
    int baseUnitSize = 1000; // the smallest amount of one order
    double m2mEquity = 0;          // 0: not sent
    std::string maintenanceType;   // empty: not sent
    double hedgeMarginPct = 0;     // 0: not sent
    std::string leverageProfileId; // empty: not sent
    std::string tradingProfile; // ATPID
};

struct BookOffer
{
    std::string id;
    std::string instrument;    // "EUR/USD"
    std::string tradingStatus = "T";
    int digits = 5;
    double pip = 0.0001;
    double bid = 0;            // the prices as pushed, before the instrument's adjustments
    double ask = 0;
    double bidAdj = 0;         // what a trader's bid and ask add to them, as the host's offers do
    double askAdj = 0;
    double high = 0;
    double low = 0;
    int quote = 0;             // counts the price changes; the QuoteID

    /// The prices the account trades at: the pushed ones with the adjustments added.
    double tradedBid() const { return roundedTo(bid + bidAdj, digits); }
    double tradedAsk() const { return roundedTo(ask + askAdj, digits); }
    double closePrice(bool buyTrade) const { return buyTrade ? tradedBid() : tradedAsk(); }
    double openPrice(bool buy) const { return buy ? tradedAsk() : tradedBid(); }
    /// The pushed price an order of that side fills on: what a trailing order follows.
    double pushedPrice(bool buy) const { return buy ? ask : bid; }
    std::string base() const { return instrument.substr(0, instrument.find('/')); }
    std::string quoteCurrency() const
    {
        const auto slash = instrument.find('/');
        return slash == std::string::npos ? "" : instrument.substr(slash + 1);
    }
};

struct BookOrder
{
    std::string id;
    std::string requestId;
    std::string customId;       // RequestTXT, kept on every row the order causes
    std::string statusTime;
    std::string accountId;
    std::string offerId;
    std::string buySell;        // "B" or "S"
    std::string stage = "O";
    std::string type;           // "OM", "O", "SE", "LE", "RE", "S", "L", "CM", ...
    std::string status = "W";   // "W" waiting, "E" executing
    std::string tradeId;        // the trade it closes or protects
    std::string timeInForce = "GTC";
    int amount = 0;
    int filledAmount = 0;
    double rate = 0;
    double rateMin = 0;
    double rateMax = 0;
    double executionRate = 0;
    int side = 0;               // 1 or -1 for entry, stop and limit orders
    bool working = true;        // false: waits for its primary order to fill
    std::string contingentOrderId; // the group, or the order a stop or limit came with
    int contingencyType = 0;
    std::string primaryId;      // the order whose fill makes this one work
    int trailStep = 0;          // pips; 0: not trailing, 1: following every price change
    double trailRate = 0;       // the pushed price the trail has followed to
    std::string pegType;        // "0" from the open rate, "1" from the market
    double pegOffset = 0;       // pips
    bool netQuantity = false;
    std::string parties;

    bool buy() const { return buySell == "B"; }
    bool isStopOrLimit() const { return type == "S" || type == "L"; }
    bool isEntry() const { return type == "SE" || type == "LE" || type == "RE" || type == "RTE"; }
};

/// A stop or limit asked for with an open or entry order: a rate, or a peg type and
/// offset (pips), and for a stop a trailing step (pips).
struct OrderAttachment
{
    bool present = false;
    double rate = 0;
    std::string pegType;
    double pegOffset = 0;
    int trailStep = 0;
};

struct BookTrade
{
    std::string id;
    std::string accountId;
    std::string offerId;
    std::string buySell;
    int amount = 0;
    double openRate = 0;
    std::string openTime;
    int openQuote = 0;
    std::string openOrderId;
    std::string openOrderRequestId;
    std::string openOrderCustomId;
    std::string parties;

    bool buy() const { return buySell == "B"; }
};

struct BookClosedTrade
{
    BookTrade trade;
    int amount = 0;
    double closeRate = 0;
    std::string closeTime;
    int closeQuote = 0;
    double grossPL = 0;         // in the account's currency
    std::string closeOrderId;
    std::string closeOrderRequestId;
    std::string closeOrderCustomId;
    std::string tradeIdRemain;  // the open rest of a partly closed trade
};

} // namespace ztg::sim
