// The book over loopback: orders built by the library's order factory and sent as the
// session sends them get the command's answer, then the table updates in the layout the
// update readers read, and only the account's owner hears them.
#include "sim/BookLoopback.h"

#include <gmock/gmock.h>

namespace ztg::sim::testing {
namespace {

using ::testing::ElementsAre;

using OrderBookOverLoopbackTest = BookLoopbackTest;

// Runs a buy and its close through one session. The arguments of heardFrom are the first message
// wanted and the count to wait for, so 0,2 then 2,3 then 3,5 take up where the last call ended.
// The buy fills at the ask 1.1002 and closes at the bid 1.1012, so 0.0010 * 10000 = 10 is added to
// the balance of 10000.
TEST_F(OrderBookOverLoopbackTest, AMarketBuyIsAnsweredThenFilledAndItsCloseMovesTheBalanceByItsProfit)
{
    const Ref<ValueMap> buy = orderMap(command::CreateOrder, order_type::OpenMarket,
                                       {{param::OfferID, "1"}, {param::BuySell, "B"}, {param::CustomID, "mine"}});
    buy->setInt(param::Amount, 10000);
    const std::string id = send(*buy);
    EXPECT_THAT(heardFrom(0, 2),
                ElementsAre("answer " + id + " 0;\n1001;N;\n", "ORDER I 1001 OM W @1.1002", "ORDER U 1001 OM E @1.1002",
                            "TRADE I 5001 B 10000 @1.1002", "ORDER D 1001 OM E @1.1002", "ACCT U 1001 balance 10000"));

    // An open trade gets no row of its own when the price moves: the one message holds just the
    // offer.
    server->setOfferPrice("1", 1.10120, 1.10140);
    EXPECT_THAT(heardFrom(2, 3), ElementsAre("OFFER U 1 1.1012/1.1014"));

    // The close trades the other side, S against the trade's B, and names the trade by its
    // TradeID.
    const Ref<ValueMap> close = orderMap(command::CreateOrder, order_type::CloseMarket,
                                         {{param::OfferID, "1"}, {param::BuySell, "S"}, {param::TradeID, "5001"}});
    close->setInt(param::Amount, 10000);
    const std::string closeId = send(*close);
    EXPECT_THAT(heardFrom(3, 5),
                ElementsAre("answer " + closeId + " 0;\n1002;N;\n", "ORDER I 1002 CM W @1.1012 trade 5001",
                            "ORDER U 1002 CM E @1.1012 trade 5001", "CLSDTRADE I 5001 10000 @1.1012 PL 10",
                            "TRADE D 5001 B 10000 @1.1002", "ORDER D 1002 CM E @1.1012 trade 5001",
                            "ACCT U 1001 balance 10010"));
    EXPECT_EQ(server->bookSnapshot().accounts.at(0).balance, 10010);
    transport::IUserSession *again = logIn();
    std::size_t length = 0;
    const char *accounts = again->getExtraLoginData("5", &length);
    ASSERT_TRUE(accounts);
    // The table header has to be cut off before the row is split, or its fields would shift the
    // column numbers; column 4 is the balance.
    EXPECT_EQ(columnsOf(std::string(accounts, length).substr(std::string("0;ACCT;\n").size()))[4], "10010")
        << "a later login gets the balance the close left";
    // The close was sent without a custom id, so its own is empty while the trade keeps the one it
    // was opened with.
    EXPECT_EQ(server->bookSnapshot().closedTrades.at(0).closeOrderCustomId, "");
    EXPECT_EQ(server->bookSnapshot().closedTrades.at(0).trade.openOrderCustomId, "mine");
}

// The two legs straddle the market of 1.1000/1.1002: a buy stop above the ask and a sell stop
// below the bid, so one price move can reach just one of them.
TEST_F(OrderBookOverLoopbackTest, AnOcoOfTwoEntriesIsAnsweredLegByLegAndTheFirstFillDeletesTheOther)
{
    const Ref<ValueMap> oco = orderMap(command::CreateOCO, nullptr, {});
    oco->appendChild(orderMap(command::CreateOrder, order_type::StopEntry,
                              {{param::OfferID, "1"}, {param::BuySell, "B"}, {param::Rate, "1.10100"}, {param::Amount, "10000"}})
                         .get());
    oco->appendChild(orderMap(command::CreateOrder, order_type::StopEntry,
                              {{param::OfferID, "1"}, {param::BuySell, "S"}, {param::Rate, "1.09900"}, {param::Amount, "10000"}})
                         .get());
    const std::string id = send(*oco);
    // The search from position 0 matches only a prefix, so an id that starts with "not built"
    // stops the test here and shows its text.
    ASSERT_EQ(id.rfind("not built", 0), std::string::npos) << id;
    // Three messages give four lines: one answer for each leg, then a single update message with
    // both order rows.
    const std::vector<std::string> placed = heardFrom(0, 3);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].substr(0, 7), "answer ");
    EXPECT_EQ(placed[1].substr(0, 7), "answer ");
    EXPECT_THAT(std::vector(placed.begin() + 2, placed.end()),
                ElementsAre("ORDER I 1001 SE W @1.101", "ORDER I 1002 SE W @1.099"));

    // The bid 1.0989 has passed the sell stop, which fills at its own rate 1.099. The buy leg is
    // deleted still in state W, and opening a trade leaves the balance as it was.
    server->setOfferPrice("1", 1.09890, 1.09910);
    EXPECT_THAT(heardFrom(3, 4),
                ElementsAre("OFFER U 1 1.0989/1.0991", "ORDER U 1002 SE E @1.099", "TRADE I 5001 S 10000 @1.099",
                            "ORDER D 1002 SE E @1.099", "ORDER D 1001 SE W @1.101", "ACCT U 1001 balance 10000"));
}

TEST_F(OrderBookOverLoopbackTest, ARefusalIsARequestRejectWithTheServersTextAndOthersHearNoneOfAlicesRows)
{
    // Bob listens before alice sends anything, so a row of hers that reached him would be counted
    // below.
    transport::IUserSession *other = logIn("bob", kBobPassword);
    auto bobHeard = makeRef<transport::testing::MessageRecorder>();
    other->subscribeMessageListener(bobHeard.get());

    const Ref<ValueMap> small = orderMap(command::CreateOrder, order_type::OpenMarket,
                                         {{param::OfferID, "1"}, {param::BuySell, "B"}, {param::Amount, "500"}});
    const std::string refusedId = send(*small);
    EXPECT_THAT(heardFrom(0, 1), ElementsAre("refused " + refusedId + " The amount 500 is below the minimum amount 1000."));

    const Ref<ValueMap> buy = orderMap(command::CreateOrder, order_type::OpenMarket,
                                       {{param::OfferID, "1"}, {param::BuySell, "B"}, {param::Amount, "10000"}});
    send(*buy);
    // The lines are not checked here; the call waits until the answer and the updates of the buy
    // are out, so that the price step comes after them.
    heardFrom(1, 3);
    server->tickPrices(1);
    ASSERT_TRUE(bobHeard->waitForCount(1));
    EXPECT_THAT(linesOf(*bobHeard->message(0)).at(0).substr(0, 9), "OFFER U 1") << "bob hears prices only";
    // A leaked order or trade row would have made a second message, since the buy was finished
    // before the tick.
    EXPECT_EQ(bobHeard->count(), 1u);
    other->unsubscribeMessageListener(bobHeard.get());
}

} // namespace
} // namespace ztg::sim::testing
