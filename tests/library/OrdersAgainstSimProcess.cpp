// Orders from a host of include/ alone against ztg-sim as its own process: the server's
// answer, then the rows its pushes move in the host's tables, with the prices the test
// writes to the simulator. The sample's EUR/USD starts at 1.08514/1.08526 as the host
// sees it (the instrument's adjustments added) and demo's account 1001 at 50000 USD.
// Entry, stop and limit orders fill at their own rates.
#include "BookHostFixture.h"

#include <gmock/gmock.h>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives -1 when the callback never ran, a value no expected balance here equals.
double balanceOf(HostLogin &host)
{
    double balance = -1;
    host.withRow<IZTGAccountTableRow>(Accounts, "1001", [&](IZTGAccountTableRow &account) { balance = account.getBalance(); });
    return balance;
}

TEST_F(BookAgainstSimProcess, AMarketBuyFillsAtTheAskItsProfitFollowsThePricesAndItsCloseMovesTheBalanceByIt)
{
    IZTGValueMap *buy = host->orderMap(ztg::command::CreateOrder, ztg::order_type::OpenMarket);
    buy->setString(ztg::param::OfferID, "1");
    buy->setString(ztg::param::BuySell, "B");
    buy->setInt(ztg::param::Amount, 10000);
    buy->setString(ztg::param::CustomID, "first");
    const std::string id = host->send(buy);
    EXPECT_THAT(host->outcomeOf(id), ElementsAre("completed"));
    // The order's rows arrive as pushes separate from the answer, so the test polls until both the
    // add and the delete are logged before comparing them.
    ASSERT_TRUE(eventually([&] { return host->orderEvents->lines().size() == 2; }));
    EXPECT_THAT(host->orderEvents->lines(), ElementsAre("add 1001 OM", "delete 1001 OM"));
    EXPECT_THAT(host->tradeEvents->lines(), ElementsAre("add 5001 B 10000 @1.08526"));
    EXPECT_THAT(host->rows(Orders, orderLine), IsEmpty());
    std::string customId;
    host->withRow<IZTGTradeTableRow>(Trades, "5001", [&](IZTGTradeTableRow &trade) {
        customId = trade.getOpenOrderRequestTXT();
    });
    EXPECT_EQ(customId, "first");

    // Gross P/L in USD at the bid; P/L in pips.
    constexpr struct
    {
        // A buy is valued at the bid it could be closed at. Opened at 1.08526 with a bid of
        // 1.08601, it gains 0.00075, which is 7.5 pips of 0.0001 and, on 10000 units, 7.5 USD. A
        // bid of 1.08426 gives -0.00100, so -10 for both.
        double bid, ask, grossPL, pips;
    } kTicks[] = {{1.08601, 1.08616, 7.5, 7.5}, {1.08426, 1.08441, -10, -10}, {1.08726, 1.08741, 20, 20}};
    for (const auto &tick : kTicks) {
        setEurUsd(tick.bid, tick.ask);
        double grossPL = 0, pips = 0;
        // Both figures are read in one callback and must match in the same attempt. They are
        // declared outside the lambda so that a failure prints the last values seen.
        EXPECT_TRUE(eventually([&] {
            host->withRow<IZTGTradeTableRow>(Trades, "5001", [&](IZTGTradeTableRow &trade) {
                grossPL = trade.getGrossPL();
                pips = trade.getPL();
            });
            return std::fabs(grossPL - tick.grossPL) < 1e-6 && std::fabs(pips - tick.pips) < 1e-6;
        })) << "at bid " << tick.bid << ": gross P/L " << grossPL << ", pips " << pips;
    }

    // A buy is closed by the opposite side: "S" for the full 10000, tied to the position by its
    // TradeID.
    IZTGValueMap *close = host->orderMap(ztg::command::CreateOrder, ztg::order_type::CloseMarket);
    close->setString(ztg::param::OfferID, "1");
    close->setString(ztg::param::BuySell, "S");
    close->setString(ztg::param::TradeID, "5001");
    close->setInt(ztg::param::Amount, 10000);
    const std::string closeId = host->send(close);
    EXPECT_THAT(host->outcomeOf(closeId), ElementsAre("completed"));
    // Waits for the closed row and the new balance together, since one may be visible before the
    // other.
    ASSERT_TRUE(eventually([&] { return host->closedTradeEvents->lines().size() == 1 && balanceOf(*host) != 50000; }));
    // The close takes the bid of the last tick, 1.08726, not its ask of 1.08741.
    EXPECT_THAT(host->closedTradeEvents->lines(), ElementsAre("add 5001 B 10000 @1.08526 closed @1.08726"));
    // The event log accumulates, so the add from the opening is still its first line.
    EXPECT_THAT(host->tradeEvents->lines(), ElementsAre("add 5001 B 10000 @1.08526", "delete 5001 B 10000 @1.08526"));
    double closedPL = 0;
    host->withRow<IZTGClosedTradeTableRow>(ClosedTrades, "5001",
                                           [&](IZTGClosedTradeTableRow &closed) { closedPL = closed.getGrossPL(); });
    // (1.08726 - 1.08526) * 10000 is 20. The next check then uses the row's own figure, so the
    // balance must have moved by what the closed trade reports, to 50020.
    EXPECT_NEAR(closedPL, 20, 1e-9);
    EXPECT_NEAR(balanceOf(*host), 50000 + closedPL, 1e-9);
}

TEST_F(BookAgainstSimProcess, AnEntryBuyStopFillsOnlyWhenCrossedAndItsLimitClosesTheTradeAndDeletesItsStop)
{
    // One map carrying RateStop and RateLimit produces three orders: the entry itself, its stop
    // and its limit. The rates must lie around the market: the entry above the ask of 1.08526, the
    // stop below the entry and the limit above it.
    IZTGValueMap *entry = host->orderMap(ztg::command::CreateOrder, ztg::order_type::StopEntry);
    entry->setString(ztg::param::OfferID, "1");
    entry->setString(ztg::param::BuySell, "B");
    entry->setInt(ztg::param::Amount, 20000);
    entry->setDouble(ztg::param::Rate, 1.08600);
    entry->setDouble(ztg::param::RateStop, 1.08400);
    entry->setDouble(ztg::param::RateLimit, 1.08800);
    const std::string id = host->send(entry);
    EXPECT_THAT(host->outcomeOf(id), ElementsAre("completed"));
    ASSERT_TRUE(eventually([&] { return host->rows(Orders, orderLine).size() == 3; }));
    EXPECT_THAT(host->rows(Orders, orderLine), ElementsAre("1001 SE", "1002 S", "1003 L"));

    // The ask decides for a buy entry, and 1.08595 is still under 1.08600. The checks after each
    // setEurUsd read the tables without polling, so they depend on the host having taken in the
    // price's effects by the time it returns.
    setEurUsd(1.08580, 1.08595); // below the entry's rate
    EXPECT_THAT(host->rows(Trades, tradeLine), IsEmpty());
    // The ask of 1.08605 triggers the entry, but the trade opens at 1.08600. Only the entry's row
    // goes; the stop and the limit stay to guard the trade.
    setEurUsd(1.08590, 1.08605); // the ask crosses it
    EXPECT_THAT(host->rows(Trades, tradeLine), ElementsAre("5001 B 20000 @1.08600"));
    EXPECT_THAT(host->rows(Orders, orderLine), ElementsAre("1002 S", "1003 L"));

    // The ask of 1.08805 is already above the limit of 1.08800, yet nothing may close: a long
    // position leaves at the bid, which is only 1.08790.
    setEurUsd(1.08790, 1.08805); // the bid short of the limit
    EXPECT_THAT(host->rows(Trades, tradeLine), ElementsAre("5001 B 20000 @1.08600"));
    setEurUsd(1.08810, 1.08825); // past it
    EXPECT_THAT(host->closedTradeEvents->lines(), ElementsAre("add 5001 B 20000 @1.08600 closed @1.08800"));
    EXPECT_THAT(host->rows(Orders, orderLine), IsEmpty());
    EXPECT_THAT(host->rows(Trades, tradeLine), IsEmpty());
    // 20000 units times 0.00200 is 40 USD, so the balance ends at 50040.
    EXPECT_NEAR(balanceOf(*host), 50000 + 20000 * (1.08800 - 1.08600), 1e-6);
}

TEST_F(BookAgainstSimProcess, AnOcoOfTwoEntriesKeepsOnlyTheFirstToFill)
{
    IZTGValueMap *oco = host->orderMap(ztg::command::CreateOCO);
    constexpr struct
    {
        // The legs straddle the market, the buy above the ask and the sell below the bid, so
        // neither fills at the starting price. They are appended in this order and become orders
        // 1001 and 1002.
        const char *buySell;
        double rate;
    } kLegs[] = {{"B", 1.08700}, {"S", 1.08400}};
    for (const auto &leg : kLegs) {
        IZTGValueMap *order = host->orderMap(ztg::command::CreateOrder, ztg::order_type::StopEntry);
        order->setString(ztg::param::OfferID, "1");
        order->setString(ztg::param::BuySell, leg.buySell);
        order->setInt(ztg::param::Amount, 10000);
        order->setDouble(ztg::param::Rate, leg.rate);
        oco->appendChild(order);
        // Drops this loop's own reference once the leg is appended; the parent map is what gets
        // sent.
        order->release();
    }
    const std::string id = host->send(oco);
    // A request that could not be built comes back as text starting with "not built" in place of
    // an id; rfind with position 0 tests just that prefix.
    ASSERT_EQ(id.rfind("not built", 0), std::string::npos) << id;
    ASSERT_TRUE(eventually([&] { return host->rows(Orders, orderLine).size() == 2; }));
    EXPECT_THAT(host->rows(Orders, orderLine), ElementsAre("1001 SE", "1002 SE"));

    // The bid of 1.08390 is under the sell rate of 1.08400, while the ask of 1.08405 is far from
    // the buy rate of 1.08700, so exactly one leg can fill.
    setEurUsd(1.08390, 1.08405); // the bid crosses the sell leg
    EXPECT_THAT(host->rows(Orders, orderLine), IsEmpty());
    EXPECT_THAT(host->rows(Trades, tradeLine), ElementsAre("5001 S 10000 @1.08400"));
    // The order of the deletes matters: first 1002, the sell leg that filled, then 1001, the leg
    // it cancels.
    EXPECT_THAT(host->orderEvents->lines(),
                ElementsAre("add 1001 SE", "add 1002 SE", "delete 1002 SE", "delete 1001 SE"));
}

} // namespace
} // namespace ztg::testing
