// The simulated server's book: what it answers to each order command and the table
// updates it sends after, in order; fills, closes and the balance; triggering by price;
// contingent orders; trailing stops; refusals; the seeded ticker.
#include "sim/BookFixture.h"

#include "SimServer.h"

#include <gmock/gmock.h>

namespace ztg::sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes the request by value, so the caller's copy stays as it was and can serve as the base of
// many variants. The first parameter of that name gets the new value in its place; if there is
// none, the parameter is added at the end. Fields decoded separately, such as qid, are not
// changed.
DecodedQelRequest with(DecodedQelRequest request, const std::string &name, const std::string &value)
{
    for (DecodedParameter &parameter : request.parameters)
        if (parameter.name == name) {
            parameter.value = value;
            return request;
        }
    request.parameters.push_back({name, value});
    return request;
}

// Drops every parameter of that name from a copy; a name that is not there leaves the request as
// it is.
DecodedQelRequest without(DecodedQelRequest request, const std::string &name)
{
    std::erase_if(request.parameters, [&](const DecodedParameter &p) { return p.name == name; });
    return request;
}

// Here buySell is the side of the closing order, so it must be the opposite of the trade's side: S
// closes a trade bought with B.
DecodedQelRequest closeOf(const std::string &id, const std::string &tradeId, const std::string &buySell,
                          const std::string &amount, const std::string &offer = "1")
{
    return request(34, id,
                   {{"Stage", "C"}, {"AcctID", "1001"}, {"OfferID", offer}, {"BuySell", buySell},
                    {"Quantity", amount}, {"TradeID", tradeId}});
}

// The framework makes a new fixture for each test, so order ids start at 1001, trade ids at 5001
// and alice's balance at 10000 in every one. The expected texts below depend on that.
class SimBookTest : public ::testing::Test
{
protected:
    SimBook book{bookData()};
};

// The order is inserted, executed and deleted within one command, with the trade inserted before
// the order goes. The new order's id is in the second line of the answer.
TEST_F(SimBookTest, MarketBuyFillsAtTheAskThenPushesOrderTradeAndAccountInTheServersOrder)
{
    const BookOutcome placed = book.handle(order("R1", "B", "10000", {{"QTXT", "mine"}}), "alice");
    ASSERT_EQ(placed.answers.size(), 1u);
    EXPECT_EQ(placed.answers[0].requestId, "R1");
    EXPECT_TRUE(placed.answers[0].accepted);
    EXPECT_EQ(placed.answers[0].text, "0;\n1001;N;\n");
    EXPECT_THAT(briefs(placed), ElementsAre("ORDER I 1001 OM W @1.1002", "ORDER U 1001 OM E @1.1002",
                                            "TRADE I 5001 B 10000 @1.1002", "ORDER D 1001 OM E @1.1002",
                                            "ACCT U 1001 balance 10000"));
    // The short texts compared above leave out the ids that clients use to match rows to their
    // requests, so these are read from the full rows.
    for (const BookUpdate &update : placed.updates) {
        const std::vector<std::string> columns = columnsOf(update.row);
        if (update.table == "ORDER") {
            EXPECT_EQ(columns[3], "mine") << "the order's custom id on " << update.row;
        }
        if (update.table == "TRADE") {
            // The trade keeps the id of the request that opened it next to the custom id.
            EXPECT_EQ(columns[23] + " " + columns[24], "R1 mine") << update.row;
        }
        // The account on each update is what lets the server decide who may hear it.
        EXPECT_EQ(update.accountId, "1001");
    }
    EXPECT_EQ(book.snapshot().trades.size(), 1u);
    // A filled order leaves the book; what stays is the trade.
    EXPECT_THAT(book.snapshot().orders, IsEmpty());
}

// Each case opens 10000 at the starting price, moves the price and closes some or all of it. A buy
// is closed at the bid and a sell at the ask.
TEST_F(SimBookTest, CloseBooksTheTradesProfitInTheAccountCurrencyIntoTheBalance)
{
    struct Case
    {
        const char *name;
        std::string offer, buySell, closeAmount;
        double bid, ask;
        std::vector<std::string> closing;
    };
    // The profits follow from the rates. The sell: (1.1000 - 1.1014) * 10000 = -14. The yen trade:
    // (151 - 150.02) * 10000 = 9800 yen, divided by the closing rate 151 gives 64.9 dollars. The
    // partial close: 0.0010 * 4000 = 4, and the trade is updated to 6000 instead of deleted.
    const Case cases[] = {
        {"EUR/USD buy, closed at the bid",
         "1",
         "B",
         "10000",
         1.10120,
         1.10140,
         {"ORDER I 1002 CM W @1.1012 trade 5001", "ORDER U 1002 CM E @1.1012 trade 5001",
          "CLSDTRADE I 5001 10000 @1.1012 PL 10", "TRADE D 5001 B 10000 @1.1002", "ORDER D 1002 CM E @1.1012 trade 5001",
          "ACCT U 1001 balance 10010"}},
        {"EUR/USD sell, closed at the ask at a loss",
         "1",
         "S",
         "10000",
         1.10120,
         1.10140,
         {"ORDER I 1002 CM W @1.1014 trade 5001", "ORDER U 1002 CM E @1.1014 trade 5001",
          "CLSDTRADE I 5001 10000 @1.1014 PL -14", "TRADE D 5001 S 10000 @1.1", "ORDER D 1002 CM E @1.1014 trade 5001",
          "ACCT U 1001 balance 9986"}},
        {"USD/JPY buy: yen converted at the closing rate",
         "2",
         "B",
         "10000",
         151.000,
         151.020,
         {"ORDER I 1002 CM W @151 trade 5001", "ORDER U 1002 CM E @151 trade 5001",
          "CLSDTRADE I 5001 10000 @151 PL 64.9", "TRADE D 5001 B 10000 @150.02", "ORDER D 1002 CM E @151 trade 5001",
          "ACCT U 1001 balance 10064.9"}},
        {"part of a trade: the rest stays open",
         "1",
         "B",
         "4000",
         1.10120,
         1.10140,
         {"ORDER I 1002 CM W @1.1012 trade 5001", "ORDER U 1002 CM E @1.1012 trade 5001",
          "CLSDTRADE I 5001 4000 @1.1012 PL 4", "TRADE U 5001 B 6000 @1.1002", "ORDER D 1002 CM E @1.1012 trade 5001",
          "ACCT U 1001 balance 10004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, because the expected ids and balances count from the start.
        SimBook fresh(bookData());
        ASSERT_TRUE(fresh.handle(order("R1", c.buySell, "10000", {}, c.offer), "alice").answers[0].accepted);
        // The offer's own row is left out by tradingBriefs, so an empty list means that no order,
        // trade or account row was sent.
        EXPECT_THAT(tradingBriefs(fresh.setPrice(c.offer, c.bid, c.ask)), IsEmpty()) << "a price alone moves no row";
        const BookOutcome closed =
            fresh.handle(closeOf("R2", "5001", c.buySell == "B" ? "S" : "B", c.closeAmount, c.offer), "alice");
        ASSERT_EQ(closed.answers.size(), 1u);
        EXPECT_TRUE(closed.answers[0].accepted) << closed.answers[0].text;
        EXPECT_EQ(briefs(closed), c.closing);
    }
}

// One request makes three orders. The stop and limit legs wait, with no trade to close, until the
// entry fills; then they become live for the new trade.
TEST_F(SimBookTest, EntryStopFillsOnlyWhenCrossedAndItsLimitLegClosesTheTradeAndDeletesTheStop)
{
    // In these requests Side 1 goes with a rate above the market and -1 with one below. For a buy,
    // 1 therefore makes a stop entry (SE) and -1 a limit entry (LE); for a sell it is the other
    // way round.
    const BookOutcome placed = book.handle(
        order("R1", "B", "10000", {{"Side", "1"}, {"Rate", "1.10100"}, {"RateS", "1.09900"}, {"RateL", "1.10300"}}),
        "alice");
    ASSERT_TRUE(placed.answers[0].accepted) << placed.answers[0].text;
    EXPECT_THAT(briefs(placed), ElementsAre("ORDER I 1001 SE W @1.101", "ORDER I 1002 S W waiting @1.099",
                                            "ORDER I 1003 L W waiting @1.103"));

    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10070, 1.10090)), IsEmpty()) << "the ask is still below";
    // The ask 1.10105 has passed the rate, but the fill is at 1.101, the order's own rate. The
    // legs lose their waiting mark and gain the trade's id after the entry is deleted.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10085, 1.10105)),
                ElementsAre("ORDER U 1001 SE E @1.101", "TRADE I 5001 B 10000 @1.101", "ORDER D 1001 SE E @1.101",
                            "ORDER U 1002 S W @1.099 trade 5001", "ORDER U 1003 L W @1.103 trade 5001",
                            "ACCT U 1001 balance 10000"));
    // The bid reaches the limit, which closes at 1.103: 0.0020 * 10000 = 20. The stop has no trade
    // left to protect and is deleted after the limit, before the account row.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10310, 1.10330)),
                ElementsAre("ORDER U 1003 L E @1.103 trade 5001", "CLSDTRADE I 5001 10000 @1.103 PL 20",
                            "TRADE D 5001 B 10000 @1.101", "ORDER D 1003 L E @1.103 trade 5001",
                            "ORDER D 1002 S W @1.099 trade 5001", "ACCT U 1001 balance 10020"));
    EXPECT_THAT(book.snapshot().orders, IsEmpty());
    EXPECT_THAT(book.snapshot().trades, IsEmpty());
}

// The link between two orders can be made in the command that creates them or added later. Both
// ways must leave the same book and give the same updates.
TEST_F(SimBookTest, TheFirstLegOfAnOcoToFillDeletesTheOther)
{
    const DecodedQelRequest buyStop = with(order("R1", "B", "10000", {{"Side", "1"}, {"Rate", "1.10100"}}),
                                           "CONTINGENCY_TYPE", "1");
    const DecodedQelRequest sellStop = with(order("R2", "S", "10000", {{"Side", "-1"}, {"Rate", "1.09900"}}),
                                            "CONTINGENCY_TYPE", "1");
    struct Way
    {
        const char *name;
        std::vector<DecodedQelRequest> commands;
    };
    // The second way first places two independent orders, then sends a batch with one 131 command
    // for each order. The fixed ids 1001 and 1002 hold because the book is new.
    const Way ways[] = {
        {"created as one", {batch({buyStop, sellStop})}},
        {"joined afterwards",
         {without(buyStop, "CONTINGENCY_TYPE"), without(sellStop, "CONTINGENCY_TYPE"),
          batch({request(131, "J1", {{"CONTINGENCY_TYPE", "1"}, {"AcctID", "1001"}, {"OrderID", "1001"}}),
                 request(131, "J2", {{"CONTINGENCY_TYPE", "1"}, {"AcctID", "1001"}, {"OrderID", "1002"}})})}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        SimBook fresh(bookData());
        for (const DecodedQelRequest &command : way.commands)
            for (const BookAnswer &answer : fresh.handle(command, "alice").answers)
                ASSERT_TRUE(answer.accepted) << answer.text;
        // Both legs carry the id of the first order as their link, the first leg included, so they
        // are found as one group.
        for (const BookOrder &leg : fresh.snapshot().orders)
            EXPECT_EQ(std::to_string(leg.contingencyType) + " " + leg.contingentOrderId, "1 1001");
        // The ask 1.10105 reaches the buy stop while the bid is far above the sell stop. The other
        // leg goes after the fill and before the account row.
        EXPECT_THAT(tradingBriefs(fresh.setPrice("1", 1.10085, 1.10105)),
                    ElementsAre("ORDER U 1001 SE E @1.101", "TRADE I 5001 B 10000 @1.101", "ORDER D 1001 SE E @1.101",
                                "ORDER D 1002 SE W @1.099", "ACCT U 1001 balance 10000"));
    }
}

// Contingency type 2 makes W1 wait for the order created by the request named in PRIMARY_QID. The
// two are in one batch, so the primary is named by its request id: its order id is not known to
// the sender yet.
TEST_F(SimBookTest, AnOtosWaitingOrderGoesLiveWhenThePrimaryFillsAndGoesWithItWhenItIsDeleted)
{
    const DecodedQelRequest oto = batch(
        {order("P1", "B", "10000", {{"Side", "1"}, {"Rate", "1.10100"}}),
         order("W1", "S", "10000",
               {{"Side", "1"}, {"Rate", "1.10300"}, {"CONTINGENCY_TYPE", "2"}, {"PRIMARY_QID", "P1"}})});
    // The first book uses up the orders by filling them, so the deletion needs a book of its own.
    SimBook deleted(bookData());
    const BookOutcome placed = book.handle(oto, "alice");
    ASSERT_THAT(briefs(placed), ElementsAre("ORDER I 1001 SE W @1.101", "ORDER I 1002 LE W waiting @1.103"));
    // The book has turned the request id P1 into the order id 1001, which clients read in column
    // 54.
    EXPECT_EQ(columnsOf(placed.updates[1].row)[54], "1001") << "the primary's OrderID";

    // The fill makes the waiting order live in the same step, but does not fill it: the bid
    // 1.10085 is still below its limit of 1.103.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10085, 1.10105)),
                ElementsAre("ORDER U 1001 SE E @1.101", "TRADE I 5001 B 10000 @1.101", "ORDER D 1001 SE E @1.101",
                            "ORDER U 1002 LE W @1.103", "ACCT U 1001 balance 10000"));
    // Once live it is an ordinary entry: it opens a second trade, 5002, and does not close 5001.
    // That is why no profit is booked and the balance stays at 10000.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10310, 1.10330)),
                ElementsAre("ORDER U 1002 LE E @1.103", "TRADE I 5002 S 10000 @1.103", "ORDER D 1002 LE E @1.103",
                            "ACCT U 1001 balance 10000"));

    deleted.handle(oto, "alice");
    const BookOutcome gone = deleted.handle(request(19, "D1", {{"AcctID", "1001"}, {"OrderID", "1001"}}), "alice");
    EXPECT_TRUE(gone.answers[0].accepted);
    // The primary's row goes first, then the order that depended on it.
    EXPECT_THAT(briefs(gone), ElementsAre("ORDER D 1001 SE W @1.101", "ORDER D 1002 LE W waiting @1.103"));
}

// A waiting order at market has no rate to wait for, so it runs as soon as its primary is filled.
// All rows of the primary, its account row too, come before the first row of the second order,
// which sells at the bid 1.1.
TEST_F(SimBookTest, AMarketOrderWaitingForAMarketPrimaryFillsRightAfterIt)
{
    const BookOutcome both = book.handle(
        batch({order("P1", "B", "10000"),
               order("W1", "S", "5000", {{"CONTINGENCY_TYPE", "2"}, {"PRIMARY_QID", "P1"}})}),
        "alice");
    EXPECT_THAT(tradingBriefs(both),
                ElementsAre("ORDER I 1001 OM W @1.1002", "ORDER U 1001 OM E @1.1002", "TRADE I 5001 B 10000 @1.1002",
                            "ORDER D 1001 OM E @1.1002", "ACCT U 1001 balance 10000", "ORDER I 1002 OM W @1.1",
                            "ORDER U 1002 OM E @1.1", "TRADE I 5002 S 5000 @1.1",
                            "ORDER D 1002 OM E @1.1", "ACCT U 1001 balance 10000"));
}

// Command 20 changes the rate of an entry that is already in the book.
TEST_F(SimBookTest, AnEditedEntryRateIsTheOneThatTriggers)
{
    book.handle(order("R1", "B", "10000", {{"Side", "1"}, {"Rate", "1.10100"}}), "alice");
    const BookOutcome edited =
        book.handle(request(20, "E1", {{"AcctID", "1001"}, {"OrderID", "1001"}, {"Rate", "1.10200"}}), "alice");
    EXPECT_TRUE(edited.answers[0].accepted);
    EXPECT_THAT(briefs(edited), ElementsAre("ORDER U 1001 SE W @1.102"));
    // The ask 1.10105 is past the old rate 1.101 but below the new 1.102, so a fill here would
    // mean that the old rate was still in use.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10085, 1.10105)), IsEmpty());

    // The new rate is judged against the present market: a buy stop must lie above the ask, now
    // 1.10105, and 1.1 does not.
    const BookOutcome wrongSide =
        book.handle(request(20, "E2", {{"AcctID", "1001"}, {"OrderID", "1001"}, {"Rate", "1.10000"}}), "alice");
    EXPECT_FALSE(wrongSide.answers[0].accepted);
    EXPECT_EQ(wrongSide.answers[0].text, "The rate 1.1 is on the wrong side of the market.");
    EXPECT_DOUBLE_EQ(book.snapshot().orders.at(0).rate, 1.102) << "a refused edit changes nothing";

    // The refused edit must not have disturbed the trigger either: the ask 1.10205 fills the order
    // at 1.102.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10185, 1.10205)).at(0), "ORDER U 1001 SE E @1.102");
}

// The stop moves when the bid has risen by a full step of 10 pips (0.0010), and then by whole
// steps; what is left over counts towards the next one.
TEST_F(SimBookTest, ATrailingStopFollowsTheBidInWholeStepsAndClosesWhereItWasDragged)
{
    book.handle(order("R1", "B", "10000"), "alice");
    const BookOutcome stop = book.handle(
        request(34, "R2",
                {{"Stage", "C"}, {"AcctID", "1001"}, {"OfferID", "1"}, {"BuySell", "S"}, {"Side", "-1"},
                 {"TradeID", "5001"}, {"Rate", "1.09900"}, {"TrailUpdatePips", "10"}}),
        "alice");
    ASSERT_TRUE(stop.answers[0].accepted) << stop.answers[0].text;
    EXPECT_THAT(briefs(stop), ElementsAre("ORDER I 1002 S W @1.099 trade 5001"));

    // The bid rose 15 pips from 1.1000, which is one whole step: the stop goes from 1.099 to 1.1
    // and five pips are carried over.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10150, 1.10170)), ElementsAre("ORDER U 1002 S W @1.1 trade 5001"));
    // Measured from 1.1010, where the last step ended, 1.1019 is short of the next one.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10190, 1.10210)), IsEmpty()) << "nine pips: less than a step";
    // The bid falls to the dragged rate, not the original one, and the trade closes there: (1.1 -
    // 1.1002) * 10000 = -2.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10000, 1.10020)),
                ElementsAre("ORDER U 1002 S E @1.1 trade 5001", "CLSDTRADE I 5001 10000 @1.1 PL -2",
                            "TRADE D 5001 B 10000 @1.1002", "ORDER D 1002 S E @1.1 trade 5001",
                            "ACCT U 1001 balance 9998"));

    const BookOutcome second = book.handle(
        request(34, "R3",
                {{"Stage", "C"}, {"AcctID", "1001"}, {"OfferID", "1"}, {"BuySell", "S"}, {"Side", "-1"},
                 {"TradeID", "5001"}, {"Rate", "1.09900"}}),
        "alice");
    EXPECT_EQ(second.answers[0].text, "Trade '5001' is not found.") << "the closed trade takes no stop";
}

// A step of 1 does not mean one pip: the stop then keeps its distance from the bid exactly. That
// distance is 1.1000 - 1.0990 = 0.0010.
TEST_F(SimBookTest, ATrailStepOfOneFollowsEveryChangeOfThePricesLastDigit)
{
    book.handle(order("R1", "B", "10000"), "alice");
    const BookOutcome stop = book.handle(
        request(34, "R2",
                {{"Stage", "C"}, {"AcctID", "1001"}, {"OfferID", "1"}, {"BuySell", "S"}, {"Side", "-1"},
                 {"TradeID", "5001"}, {"Rate", "1.09900"}, {"TrailUpdatePips", "1"}}),
        "alice");
    ASSERT_TRUE(stop.answers[0].accepted) << stop.answers[0].text;
    // The bid is up by 0.00003, a third of a pip, and the stop follows by the same amount.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10003, 1.10023)), ElementsAre("ORDER U 1002 S W @1.09903 trade 5001"));
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10001, 1.10021)), IsEmpty()) << "a falling bid leaves it";
    // The move is counted from the highest bid so far, 1.10003, and not from the lower one in
    // between, so the stop rises by just 0.00001.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.10004, 1.10024)), ElementsAre("ORDER U 1002 S W @1.09904 trade 5001"));
    // The bid meets the stop at 1.09904: (1.09904 - 1.1002) * 10000 = -11.6.
    EXPECT_THAT(tradingBriefs(book.setPrice("1", 1.09904, 1.09924)),
                ElementsAre("ORDER U 1002 S E @1.09904 trade 5001", "CLSDTRADE I 5001 10000 @1.09904 PL -11.6",
                            "TRADE D 5001 B 10000 @1.1002", "ORDER D 1002 S E @1.09904 trade 5001",
                            "ACCT U 1001 balance 9988.4"));
}

TEST_F(SimBookTest, TrailingEntriesFollowTheMarketAwayFromThemAndFillWhereTheyWereDragged)
{
    // The market starts at 1.10000/1.10020; each entry buys, so it follows the ask.
    constexpr struct
    {
        // The first three values go into the request; Side and rate together make the order a stop
        // or a limit entry.
        const char *side, *rate, *trailStep;
        // The market first moves away from the entry, then comes back exactly to the dragged rate,
        // which must be enough to fill it. For the stop, the ask falls by 10.5 pips, one whole
        // step, so 1.101 becomes 1.1. For the limit, it rises by 0.00013, so 1.099 becomes
        // 1.09913.
        double askAway, askBack;
        const char *moved, *filled;
    } kCases[] = {
        // A buy stop above the market follows a falling ask, here in whole steps of 10 pips.
        {"1", "1.10100", "10", 1.09915, 1.10000, "ORDER U 1001 SE W @1.1", "TRADE I 5001 B 10000 @1.1"},
        // A buy limit below the market follows a rising ask, digit by digit.
        {"-1", "1.09900", "1", 1.10033, 1.09913, "ORDER U 1001 LE W @1.09913", "TRADE I 5001 B 10000 @1.09913"},
    };
    for (const auto &entry : kCases) {
        SimBook fresh{bookData()};
        const BookOutcome placed = fresh.handle(
            order("R1", "B", "10000", {{"Side", entry.side}, {"Rate", entry.rate}, {"TrailUpdatePips", entry.trailStep}}),
            "alice");
        ASSERT_TRUE(placed.answers[0].accepted) << placed.answers[0].text;
        // The bid is kept two pips under the ask, the spread the market started with.
        EXPECT_THAT(tradingBriefs(fresh.setPrice("1", entry.askAway - 0.0002, entry.askAway)), ElementsAre(entry.moved))
            << entry.rate;
        const std::vector<std::string> back = tradingBriefs(fresh.setPrice("1", entry.askBack - 0.0002, entry.askBack));
        // The four rows are the executed order, the trade, the deleted order and the account. The
        // count is asserted first so that the trade row can be read by its index.
        ASSERT_EQ(back.size(), 4u) << entry.rate;
        EXPECT_EQ(back[1], entry.filled);
    }
}

// The close names neither trade nor amount: the side S and the flag NET_QTY_FLG pick all bought
// trades of the offer on that account, here 10000 and 30000, and leave the sold one alone.
TEST_F(SimBookTest, ANetQuantityCloseClosesEveryTradeOfTheOtherSideByOneOrder)
{
    book.handle(order("R1", "B", "10000"), "alice");
    book.handle(order("R2", "S", "20000"), "alice");
    book.handle(order("R3", "B", "30000"), "alice");
    book.setPrice("1", 1.10120, 1.10140);
    const BookOutcome net =
        book.handle(request(34, "R4",
                            {{"Stage", "O"}, {"AcctID", "1001"}, {"OfferID", "1"}, {"BuySell", "S"}, {"NET_QTY_FLG", "Y"}}),
                    "alice");
    ASSERT_TRUE(net.answers[0].accepted) << net.answers[0].text;
    // One order id stands for the whole close, however many trades it ends.
    EXPECT_EQ(net.answers[0].text, "0;\n1004;N;\n");
    // For each trade there is an executed order row, the closed trade, the deleted trade and an
    // account row with the balance so far: 10010, then 10040. The order itself is deleted once,
    // with the last trade.
    EXPECT_THAT(briefs(net),
                ElementsAre("ORDER I 1004 CM W @1.1012", "ORDER U 1004 CM E @1.1012",
                            "CLSDTRADE I 5001 10000 @1.1012 PL 10", "TRADE D 5001 B 10000 @1.1002",
                            "ACCT U 1001 balance 10010", "ORDER U 1004 CM E @1.1012",
                            "CLSDTRADE I 5003 30000 @1.1012 PL 30", "TRADE D 5003 B 30000 @1.1002",
                            "ORDER D 1004 CM E @1.1012", "ACCT U 1001 balance 10040"));
    const BookSnapshot after = book.snapshot();
    ASSERT_EQ(after.trades.size(), 1u);
    EXPECT_EQ(after.trades[0].id, "5002") << "the sell trade stays";
    EXPECT_EQ(after.accounts[0].balance, 10040);
    // The second closed trade names the same closing order, which ties both to one command.
    EXPECT_EQ(after.closedTrades.at(1).closeOrderId, "1004");
}

// Settings such as limits, instruments and new accounts may change while the book holds trades.
// They are taken over from the changed data, while trades and balances made by trading are kept.
TEST_F(SimBookTest, ChangedSettingsReachTheBookWhileWhatTradingMadeStays)
{
    book.handle(order("R1", "B", "10000"), "alice");
    SimData changed = bookData();
    // GBP/USD is closed in the book's starting data, so an accepted order for offer 3 proves that
    // the new status arrived.
    changed.instruments[2].fields = {{"precision", "5"}, {"pip", "0.0001"}, {"trading_status", "T"}};
    changed.accounts["alice"].amountLimit = 20000;
    changed.accounts["alice"].balance = 1; // the book's balance is the one trading made
    changed.addAccount("carol", "carol-secret-3", 1003, {});
    book.adoptSettings(changed);

    EXPECT_TRUE(book.handle(order("R2", "B", "10000", {}, "3"), "alice").answers[0].accepted) << "GBP/USD opened";
    // The new limit of 20000 applies to an account that already has a trade; under the old one of
    // 1000000 this order would pass.
    EXPECT_EQ(book.handle(order("R3", "B", "30000"), "alice").answers[0].text,
              "The amount 30000 is over the account's limit of 20000.");
    const BookSnapshot after = book.snapshot();
    ASSERT_EQ(after.accounts.size(), 3u);
    EXPECT_EQ(after.accounts[0].balance, 10000);
    EXPECT_EQ(after.accounts[2].id, "1003");
    // One trade from before the change and one after it; the refused order added none.
    EXPECT_EQ(after.trades.size(), 2u);

    // A change made through the server has to reach the book it owns, even when the server has not
    // been started.
    SimServer server(bookData());
    server.changeData([](SimData &data) { data.accounts["alice"].amountLimit = 5000; });
    EXPECT_EQ(server.bookSnapshot().accounts[0].amountLimit, 5000) << "the server's changes reach its book";
}

// Each case is a valid command with one thing wrong, so the text shows which check refused it.
TEST_F(SimBookTest, RefusedCommandsGetTheServersTextAndChangeNothing)
{
    // The two base commands differ in kind: the first fills at once, the second waits at a rate
    // above the market.
    const DecodedQelRequest market = order("R1", "B", "10000");
    const DecodedQelRequest entry = order("R1", "B", "10000", {{"Side", "1"}, {"Rate", "1.10100"}});
    struct Case
    {
        DecodedQelRequest command;
        std::string text;
    };
    // Account 1002 is not alice's, and she gets the same text as for an account that does not
    // exist. Numbers must be read whole, be finite and fit: '10000x', 'nan' and '1e999' are all
    // refused. A ';' or a line break in QTXT would split the row it is written into. RateS 1.2
    // fails because a stop for a buy must lie below the market.
    const Case cases[] = {
        {with(market, "AcctID", "999"), "Account '999' is not found."},
        {with(market, "AcctID", "1002"), "Account '1002' is not found."},
        {with(market, "OfferID", "3"), "The instrument GBP/USD is closed for trading."},
        {with(market, "OfferID", "9"), "Offer '9' is not found."},
        {with(market, "Quantity", "500"), "The amount 500 is below the minimum amount 1000."},
        {with(market, "Quantity", "2000000"), "The amount 2000000 is over the account's limit of 1000000."},
        {without(market, "Quantity"), "The order has no amount."},
        {with(market, "Quantity", "ten"), "The value 'ten' of Quantity is not a number."},
        {with(market, "Quantity", "10000x"), "The value '10000x' of Quantity is not a number."},
        {with(market, "Quantity", "99999999999"), "The value '99999999999' of Quantity is not a number."},
        {with(market, "BuySell", "X"), "The order is neither a buy (B) nor a sell (S)."},
        {with(market, "QTXT", "a;b"), "The value of QTXT may not hold ';' or a line break."},
        {with(market, "QTXT", "a\nb"), "The value of QTXT may not hold ';' or a line break."},
        {with(market, "NET_QTY_FLG", "Y"), "There is no sell position in EUR/USD to close."},
        {with(entry, "NET_QTY_FLG", "Y"), "Net quantity stop and limit orders are not accepted."},
        {with(with(market, "OrderType", "OpenLimit"), "Rate", "1.09"),
         "The market price 1.1002 is not within the order's rate."},
        {with(market, "RateS", "1.2"), "The rate 1.2 is on the wrong side of the market."},
        {with(entry, "Rate", "1.10000"), "The rate 1.1 is on the wrong side of the market."},
        {with(entry, "Rate", "nan"), "The value 'nan' of Rate is not a number."},
        {with(entry, "Rate", "1e999"), "The value '1e999' of Rate is not a number."},
        {with(entry, "Rate", ""), "The value '' of Rate is not a number."},
        {without(entry, "Rate"), "The order needs a rate."},
        {with(entry, "CONTINGENCY_TYPE", "x"), "The value 'x' of CONTINGENCY_TYPE is not a number."},
        {with(with(entry, "CONTINGENCY_TYPE", "2"), "PRIMARY_QID", "nope"),
         "The primary order of request 'nope' is not found."},
        {closeOf("R1", "777", "S", "10000"), "Trade '777' is not found."},
        {request(19, "R1", {{"AcctID", "1001"}, {"OrderID", "4242"}}), "Order '4242' is not found."},
        {request(20, "R1", {{"AcctID", "1001"}, {"Rate", "1.1"}}), "The command names no order."},
        {request(131, "R1", {{"AcctID", "1001"}, {"OrderID", "1"}, {"CONTINGENCY_TYPE", "1"}}), "Order '1' is not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // All cases share one book on purpose: a command that left something behind would spoil a
        // later case or the check at the end.
        const BookOutcome outcome = book.handle(c.command, "alice");
        ASSERT_EQ(outcome.answers.size(), 1u);
        EXPECT_FALSE(outcome.answers[0].accepted);
        EXPECT_EQ(outcome.answers[0].text, c.text);
        // A refusal is answered, but no table row follows it.
        EXPECT_THAT(outcome.updates, IsEmpty());
    }
    const BookSnapshot after = book.snapshot();
    EXPECT_THAT(after.orders, IsEmpty());
    EXPECT_THAT(after.trades, IsEmpty());
}

// A table refresh must be filtered by the user who asks, not by the account named in the request.
TEST_F(SimBookTest, RefreshesAnswerOnlyWithTheAsker_sOwnAccounts)
{
    book.handle(order("R1", "B", "10000"), "alice");
    const std::string trade = book.tableRows().at("TRADE").at(0);
    // The answer is a header line, then each row with a closing ';' and a line feed.
    EXPECT_EQ(book.tableAnswer(request(10, "T1", {}), "alice"), "0;TRADE;\n" + trade + ";\n");
    EXPECT_EQ(book.tableAnswer(request(44, "T2", {{"AcctID", "1001"}}), "alice"), "0;TRADE;\n" + trade + ";\n");
    EXPECT_EQ(book.tableAnswer(request(10, "T3", {}), "bob"), "0;TRADE;\n");
    // Naming alice's account does not help bob: he gets the header of an empty table, as he does
    // without naming it.
    EXPECT_EQ(book.tableAnswer(request(44, "T4", {{"AcctID", "1001"}}), "bob"), "0;TRADE;\n");
    // No value is different from an empty table: it says that the book has no answer to this
    // command at all.
    EXPECT_EQ(book.tableAnswer(request(3, "T5", {}), "alice"), std::nullopt);
    EXPECT_TRUE(book.sees("alice", "1001"));
    EXPECT_FALSE(book.sees("bob", "1001"));
}

// Runs must be repeatable, so the price steps depend on the seed and not on the time or on the
// book object.
TEST_F(SimBookTest, TheTickerWalksTheSameForTheSameSeed)
{
    SimData other = bookData();
    other.seed = 8;
    SimBook same(bookData());
    SimBook different(other);
    std::vector<std::string> first, second, third;
    // Sixty steps give two different seeds ample room to part, and two equal ones to show a
    // difference if there were any.
    for (int i = 0; i < 60; ++i) {
        // All rows are taken here and not just the trading ones, because the prices are in the
        // offer rows.
        for (const std::string &line : briefs(book.tick()))
            first.push_back(line);
        for (const std::string &line : briefs(same.tick()))
            second.push_back(line);
        for (const std::string &line : briefs(different.tick()))
            third.push_back(line);
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
    EXPECT_EQ(first.front().substr(0, 10), "OFFER U 1 ");
    EXPECT_EQ(first.at(1).substr(0, 10), "OFFER U 2 ") << "offers take turns";
}

// Goes the whole way from the text of a data file to a trade closed from it, then checks that
// mistakes in the file are reported by name.
TEST(SimBookDataTest, TheDataFileGivesTheBooksAccountsTradesSeedAndClock)
{
    const std::string instrument = "[instrument EUR/USD]\nprecision = 5\npip = 0.0001\ntrading_status = T\n"
                                   "[offer 1]\ninstrument = EUR/USD\nbid = 1.10000\nask = 1.10020\n";
    const std::string account = "[account carol]\nuser_id = 7\nbalance = 2500.5\namount_limit = 50000\n"
                                "m2m_equity = 2400\nmaintenance_type = Y\nhedge_margin_pct = 50\nleverage_profile = L7\n";
    // The trade refers to its account by user_id 7, not by the section name carol, and to its
    // offer by the section name 1.
    const SimData data = SimData::parse("[server]\nseed = 42\nbook_time = 03152026120000\n" + account + instrument +
                                        "[trade 4001]\naccount = 7\noffer = 1\nbuy_sell = S\namount = 3000\n"
                                        "open_rate = 1.09000\n");
    EXPECT_EQ(data.seed, 42u);
    SimBook book(data);
    const auto rows = book.tableRows();
    ASSERT_EQ(rows.at("ACCT").size(), 1u);
    // The columns are read by number because clients find the values by position; a value written
    // one place off would still look like a good row.
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[4], "2500.5");
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[37], "50000");
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[16], "2400");
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[34], "Y");
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[35], "50");
    EXPECT_EQ(columnsOf(rows.at("ACCT")[0])[45], "L7");
    ASSERT_EQ(rows.at("TRADE").size(), 1u);
    EXPECT_EQ(brief({"TRADE", 'I', rows.at("TRADE")[0], ""}), "TRADE I 4001 S 3000 @1.09");
    // The file gives the trade no opening time, so it gets the book's clock as set by book_time.
    EXPECT_EQ(columnsOf(rows.at("TRADE")[0])[9], "03152026120000");
    // The request has no Stage: the TradeID is enough to make it a close.
    const BookOutcome closed = book.handle(
        request(34, "C1",
                {{"AcctID", "7"}, {"OfferID", "1"}, {"BuySell", "B"}, {"Quantity", "3000"}, {"TradeID", "4001"}}),
        "carol");
    // Rows 0 and 1 are the closing order's insert and update. The sell of 3000 closes at the ask:
    // (1.09 - 1.1002) * 3000 = -30.6.
    EXPECT_EQ(tradingBriefs(closed).at(2), "CLSDTRADE I 4001 3000 @1.1002 PL -30.6");
    // Order ids start at 1001 whatever number the file gave its trade.
    EXPECT_EQ(closed.answers.at(0).text, "0;\n1001;N;\n");

    struct Mistake
    {
        std::string text;
        std::string error;
    };
    // The first two need a valid account and offer before them, so that the trade is the one thing
    // wrong. The third has 14 digits but a month of 13; the fourth is too short.
    const Mistake mistakes[] = {
        {account + instrument + "[trade 1]\naccount = 9\noffer = 1\n", "trade '1' names an unknown account or offer"},
        {account + instrument + "[trade x1]\naccount = 7\noffer = 1\n", "trade 'x1' needs a number as its name"},
        {"[server]\nbook_time = 13452026000000\n", "'13452026000000' is not a time of the form MMDDYYYYHHMMSS"},
        {"[server]\nbook_time = 2026\n", "'2026' is not a time of the form MMDDYYYYHHMMSS"},
    };
    for (const Mistake &mistake : mistakes) {
        try {
            // Parsing and building the book are in one expression, so the error may come from
            // either step.
            SimBook refused(SimData::parse(mistake.text));
            // This line is reached only when nothing was thrown; it records a failure and lets the
            // loop go on to the next mistake.
            ADD_FAILURE() << "accepted: " << mistake.text;
        } catch (const std::exception &error) {
            EXPECT_EQ(error.what(), mistake.error);
        }
    }
    // A value that is no number is refused by the parser itself, before any book is built.
    EXPECT_THROW(SimData::parse("[account a]\nbalance = lots\n"), std::runtime_error);
}

} // namespace
} // namespace ztg::sim::testing
