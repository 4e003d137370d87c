// 1,000 orders from four host threads against demo's account while the simulator's prices
// walk: every order is answered once, and the tables the pushes built converge row by row
// to what a new login loads from the simulator's book.
#include "BookHostFixture.h"

#include <gmock/gmock.h>

#include <set>

namespace ztg::testing {
namespace {

constexpr int kThreads = 4;
constexpr int kOrdersPerThread = 250;

std::string orderState(IZTGRow *row)
{
    auto *order = dynamic_cast<IZTGOrderRow *>(row);
    return order ? orderLine(row) + " " + order->getStatus() + " " + order->getBuySell() + " " +
                       std::to_string(order->getAmount()) + " @" + rateText(order->getRate())
                 : "?";
}

std::string accountState(IZTGRow *row)
{
    auto *account = dynamic_cast<IZTGAccountRow *>(row);
    return account ? std::string(account->getAccountID()) + " balance " + rateText(account->getBalance()) : "?";
}

std::string offerState(IZTGRow *row)
{
    auto *offer = dynamic_cast<IZTGOfferRow *>(row);
    return offer ? std::string(offer->getOfferID()) + " " + rateText(offer->getBid()) + "/" + rateText(offer->getAsk())
                 : "?";
}

/// The k-th order of a thread: mostly market orders of either side, every fifth an entry
/// a few pips off the market, which the walking prices may or may not fill.
IZTGValueMap *nthOrder(HostLogin &host, int k, double bid, double ask)
{
    const bool entry = k % 5 == 4;
    const bool buy = k % 2 == 0;
    IZTGValueMap *order = host.orderMap(ztg::command::CreateOrder, entry ? ztg::order_type::StopEntry
                                                                          : ztg::order_type::OpenMarket);
    order->setString(ztg::param::OfferID, "1");
    order->setString(ztg::param::BuySell, buy ? "B" : "S");
    order->setInt(ztg::param::Amount, 1000 * (1 + k % 3));
    if (entry)
        order->setDouble(ztg::param::Rate, buy ? ask + 0.0003 : bid - 0.0003);
    return order;
}

TEST_F(BookAgainstSimProcess, OrdersFromFourThreadsAreEachAnsweredOnceAndTheTablesConvergeToTheBook)
{
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread)
        senders.emplace_back([&, thread] {
            for (int k = 0; k < kOrdersPerThread; ++k) {
                ids[thread].push_back(host->send(nthOrder(*host, k, 1.08514, 1.08526)));
                if (thread == 0 && k % 10 == 9)
                    quote("tick 3"); // the prices walk among the orders
            }
        });
    for (std::thread &sender : senders)
        sender.join();

    std::set<std::string> sent;
    for (const auto &threadIds : ids)
        for (const std::string &id : threadIds) {
            EXPECT_EQ(id.rfind("not built", 0), std::string::npos) << id;
            sent.insert(id);
        }
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kThreads * kOrdersPerThread)) << "request ids repeat";
    ASSERT_TRUE(eventually([&] {
        return std::all_of(sent.begin(), sent.end(), [&](const std::string &id) { return !host->outcomes().of(id).empty(); });
    }));
    // A fixed last price: once the host shows it, every earlier tick reached it too.
    setEurUsd(1.08500, 1.08515);
    for (const std::string &id : sent)
        EXPECT_THAT(host->outcomes().of(id), ::testing::ElementsAre("completed")) << id;

    HostLogin fresh(url);
    ASSERT_TRUE(fresh.ready()) << fresh.state();
    constexpr struct
    {
        ZTGTableType table;
        std::string (*line)(IZTGRow *);
    } kCompared[] = {{Offers, offerState}, {Accounts, accountState}, {Orders, orderState}, {Trades, tradeLine},
                     {ClosedTrades, closedTradeLine}};
    for (const auto &compared : kCompared) {
        eventually([&] { return host->rows(compared.table, compared.line) == fresh.rows(compared.table, compared.line); });
        EXPECT_EQ(host->rows(compared.table, compared.line), fresh.rows(compared.table, compared.line))
            << "table " << compared.table;
    }
    EXPECT_GT(host->rows(Trades, tradeLine).size(), 700u) << "the market orders opened trades";
}

} // namespace
} // namespace ztg::testing
