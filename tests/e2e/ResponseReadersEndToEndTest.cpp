// A host logged in to the simulated server reads the answers of its table refreshes,
// order commands and price histories, and the server's pushes, through the session's
// reader factory, over loopback.
#include "IZTGMarketDataReaders.h"
#include "IZTGOrderResponseReaders.h"
#include "IZTGTableResponseReaders.h"
#include "IZTGTablesUpdatesReader.h"
#include "IZTGValueMap.h"
#include "ZTGOrderCommands.h"
#include "ZTGRequestParameters.h"
#include "e2e/ResponseReadersEndToEnd.h"
#include "protocols/requests/CMarketDataRequest.h"
#include "protocols/requests/FixRequest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ztg {
namespace {

// Only gives the shared fixture a suite name in this namespace; PriceHistoryEndToEndTest below
// builds on it.
class ResponseReadersEndToEndTest : public test::ResponseReadersEndToEnd
{
};

// Takes six tables in turn: the answer goes to the factory method for its table, and
// expectTableReader gets the reader with the table type and an expected id. Readers needed again
// afterwards are held in a Ref, the others go straight to the helper.
TEST_F(ResponseReadersEndToEndTest, EachRefreshReadsThroughItsTablesReader)
{
    const Ref<IZTGResponse> offers = refresh(Offers);
    ASSERT_TRUE(offers);
    const auto offersReader = Ref<IZTGOffersTableResponseReader>::adopt(readers->createOffersTableReader(offers.get()));
    expectTableReader(offersReader.share(), Offers, "1");
    const auto eurUsd = Ref<IZTGOfferRow>::adopt(offersReader->getRow(0));
    EXPECT_STREQ(eurUsd->getInstrument(), "EUR/USD");
    // The row carries the adjusted bid, not the raw one: 1.08512 plus the instrument's bid
    // adjustment of 0.00002 gives 1.08514.
    EXPECT_DOUBLE_EQ(eurUsd->getBid(), 1.08512 + 0.00002);

    const Ref<IZTGResponse> accounts = refresh(Accounts);
    ASSERT_TRUE(accounts);
    // For another table's answer the result is null and not a reader with no rows, so a caller has
    // to test it before use.
    EXPECT_EQ(readers->createOffersTableReader(accounts.get()), nullptr) << "an accounts answer has no offers";
    expectTableReader(readers->createAccountsTableReader(accounts.get()), Accounts, "1001");

    const Ref<IZTGResponse> trades = refresh(Trades);
    ASSERT_TRUE(trades);
    expectTableReader(readers->createTradesTableReader(trades.get()), Trades, "T1");
    const Ref<IZTGResponse> closed = refresh(ClosedTrades);
    ASSERT_TRUE(closed);
    expectTableReader(readers->createClosedTradesTableReader(closed.get()), ClosedTrades, "C1");

    const Ref<IZTGResponse> messages = refresh(Messages);
    ASSERT_TRUE(messages);
    const auto mail = Ref<IZTGMessagesTableResponseReader>::adopt(readers->createMessagesTableReader(messages.get()));
    expectTableReader(mail.share(), Messages, "M1");
    const auto message = Ref<IZTGMessageRow>::adopt(mail->getRow(0));
    EXPECT_STREQ(message->getText(), test::kMailBody);
    EXPECT_TRUE(message->getHTMLFragmentFlag());

    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    // Orders are requested by account and not through refresh(), so the first row, O2, has to
    // belong to 1001.
    const Ref<IZTGResponse> orders = answerOf(requests->createRefreshTableRequestByAccount(Orders, "1001"));
    ASSERT_TRUE(orders);
    const auto ordersReader = Ref<IZTGOrdersTableResponseReader>::adopt(readers->createOrdersTableReader(orders.get()));
    expectTableReader(ordersReader.share(), Orders, "O2");
    EXPECT_STREQ(Ref<IZTGOrderRow>::adopt(ordersReader->getRow(0))->getAccountID(), "1001");
}

TEST_F(ResponseReadersEndToEndTest, APushReadsAsRowsWithTheirTablesKindsAndServerTime)
{
    // The FOO line names a table the reader does not know and is dropped, and later rows move up:
    // three lines give two rows, with ORDER at index 1.
    server->push(sim::qelUpdateAt("01152024103000", "ACCT;I;A1\nFOO;U;x\nORDER;D;O1\n"));
    const Ref<IZTGResponse> push = keeper->pushStartingWith("HDR;01152024103000;\nACCT");
    ASSERT_TRUE(push);
    const auto updates = Ref<IZTGTablesUpdatesReader>::adopt(readers->createTablesUpdatesReader(push.get()));
    ASSERT_TRUE(updates);
    EXPECT_EQ(updates->size(), 2);
    // 45306 is the day number of 15 January 2024, and 10:30 is 10.5 / 24 = 0.4375 of a day.
    EXPECT_DOUBLE_EQ(updates->getServerTime(), 45306.4375);
    EXPECT_EQ(updates->getUpdateTable(0), Accounts);
    EXPECT_EQ(updates->getUpdateType(0), Insert);
    EXPECT_EQ(updates->getUpdateTable(1), Orders);
    EXPECT_EQ(updates->getUpdateType(1), Delete);
    // Indexes run over the whole push, not per table: index 0 is the account row, so asking it for
    // an order gives null and not the first order.
    EXPECT_EQ(Ref<IZTGOrderRow>::adopt(updates->getOrderRow(0)), nullptr);
    EXPECT_STREQ(Ref<IZTGOrderRow>::adopt(updates->getOrderRow(1))->getOrderID(), "O1");

    // The Ex method is reached through the concrete factory. A cast to a reference throws
    // std::bad_cast on a different type, so the test fails here and no null pointer is used.
    auto &internal = dynamic_cast<ResponseReaderFactory &>(*readers);
    const auto forTables = Ref<IZTGTablesUpdatesReader>::adopt(internal.createTablesUpdatesReaderEx(push.get()));
    ASSERT_TRUE(forTables);
    EXPECT_EQ(forTables->size(), 2);
    EXPECT_STREQ(Ref<IZTGAccountRow>::adopt(forTables->getAccountRow(0))->getAccountID(), "A1");
}

TEST_F(ResponseReadersEndToEndTest, APushWithoutATimeInItsHeaderLeavesTheServerClock)
{
    server->push(sim::qelUpdateAt("01152024103000", "ACCT;U;A1\n"));
    // The first push has to be in before the clock is read, so that 45306.4375 is a known starting
    // value; without it an unchanged clock would prove nothing.
    ASSERT_TRUE(keeper->pushStartingWith("HDR;01152024103000;"));
    ASSERT_DOUBLE_EQ(session->getServerTime(), 45306.4375);
    server->push(sim::qelMessage("HDR;not a time;\nACCT;U;A1\n"));
    // Waits for the second push as well, or the check could pass merely because the bad header had
    // not arrived yet.
    ASSERT_TRUE(keeper->pushStartingWith("HDR;not a time;"));
    EXPECT_DOUBLE_EQ(session->getServerTime(), 45306.4375);
    session->setRequestTimeout(60000);
    EXPECT_TRUE(refresh(Accounts)) << "a request sent afterwards is answered, not timed out";
}

// createOrderRequest builds both requests from a value map. The Command entry decides the kind,
// and the two answers come back with different response types, each read by its own reader.
TEST_F(ResponseReadersEndToEndTest, AnOrderCommandAndALastOrderUpdateReadThroughTheOrderReaders)
{
    answerCommand("34", "0\n123;Y");
    // In the data row U gives the update type, O7 the order id and R7 the request id; the empty
    // field keeps R7 in its column.
    answerCommand("117", "0;\nx;U;O7;;R7"); // the result line is the header row
    const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
    const auto order = Ref<IZTGValueMap>::adopt(requests->createValueMap());
    order->setString(param::Command, command::CreateOrder);
    order->setString(param::OrderType, order_type::OpenMarket);
    order->setString(param::AccountID, "1001");
    order->setString(param::OfferID, "1");
    order->setString(param::BuySell, "B");
    order->setInt(param::Amount, 10000);
    const Ref<IZTGResponse> placed = answerOf(requests->createOrderRequest(order.get()));
    ASSERT_TRUE(placed) << requests->getLastError();
    EXPECT_EQ(placed->getType(), CreateOrderResponse);
    const auto placedReader = Ref<IZTGOrderResponseReader>::adopt(readers->createOrderResponseReader(placed.get()));
    ASSERT_TRUE(placedReader);
    EXPECT_STREQ(placedReader->getOrderID(), "123");
    EXPECT_TRUE(placedReader->isDealerIntervention());

    const auto search = Ref<IZTGValueMap>::adopt(requests->createValueMap());
    search->setString(param::Command, command::GetLastOrderUpdate);
    search->setString(31, "OrderID");
    search->setString(32, "O7");
    search->setString(param::AccountName, "1001");
    const Ref<IZTGResponse> last = answerOf(requests->createOrderRequest(search.get()));
    ASSERT_TRUE(last) << requests->getLastError();
    EXPECT_EQ(last->getType(), GetLastOrderUpdate);
    const auto lastReader = Ref<IZTGLastOrderUpdateResponseReader>::adopt(readers->createLastOrderUpdateReader(last.get()));
    ASSERT_TRUE(lastReader);
    EXPECT_EQ(lastReader->getUpdateType(), Update);
    const auto row = Ref<IZTGOrderRow>::adopt(lastReader->getOrder());
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->getOrderID(), "O7");
    EXPECT_STREQ(row->getRequestID(), "R7");
    // The answer has just five fields, yet the row describes 38 columns: the count does not follow
    // the length of what was sent.
    EXPECT_EQ(Ref<IZTGTableColumnCollection>::adopt(row->getColumns())->size(), 38);
}

TEST_F(ResponseReadersEndToEndTest, ALevel2QuoteReachesTheHostAsItsOwnTypeWithItsEntries)
{
    using transport::IFixDefs;
    // The first quote has five entries, the second no entry list at all; the reader has to keep
    // the second as a quote without prices, so that size() is still 2.
    server->push(sim::level2Snapshot(
        "MD1", {{1, 1704447000, 500,
                 std::vector<sim::SimPriceEntry>{{IFixDefs::MDENTRYTYPE_BID, 1.0851, 1e6},
                                                 {IFixDefs::MDENTRYTYPE_ASK, 1.0853, 2e6},
                                                 {IFixDefs::MDENTRYTYPE_HIGH, 1.09},
                                                 {IFixDefs::MDENTRYTYPE_LOW, 1.08},
                                                 {IFixDefs::MDENTRYTYPE_VOLUME, 500}}},
                {2, 1704447000, 0, std::nullopt}}));
    const Ref<IZTGResponse> push = keeper->pushOfType(Level2MarketDataSnapshot);
    ASSERT_TRUE(push);
    const auto reader = Ref<IZTGLevel2MarketDataUpdatesReader>::adopt(readers->createLevel2MarketDataReader(push.get()));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->size(), 2);
    EXPECT_EQ(reader->getVolume(0), 500);
    // The volume entry is not counted as a price, which leaves four of the five; indexes 0 to 3
    // keep the order in which they were sent.
    ASSERT_EQ(reader->getPriceEntriesCount(0), 4);
    EXPECT_TRUE(reader->isBid(0, 0));
    EXPECT_TRUE(reader->isAsk(0, 1));
    EXPECT_TRUE(reader->isHigh(0, 2));
    EXPECT_TRUE(reader->isLow(0, 3));
    EXPECT_DOUBLE_EQ(reader->getRate(0, 1), 1.0853);
    EXPECT_EQ(reader->getPriceEntriesCount(1), 0);
}

// The fields are a time, four bid prices, four ask prices and a volume. The second price of each
// four is what getBid, getBidClose and getAsk return below, here 1.2 and 2.2 before adjustment.
constexpr const char *kOlderBar = "20240115-10:30:00;1.1;1.2;1.3;1.0;2.1;2.2;2.3;2.0;17";
// One minute later, with the first two prices of each four swapped, so that reading the wrong bar
// or the wrong field gives a different number.
constexpr const char *kNewerBar = "20240115-10:31:00;1.2;1.1;1.3;1.0;2.2;2.1;2.3;2.0;5";

/// The server holds two bars of EUR/USD, whose bid adjustment is 0.0002, and a history of
/// an instrument its login does not offer.
class PriceHistoryEndToEndTest : public ResponseReadersEndToEndTest
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The base goes first because the searches below need its instruments. Their results are
        // dereferenced directly, so EUR/USD has to exist and have a bid_adj field.
        ResponseReadersEndToEndTest::adjustData(data);
        auto &fields = std::find_if(data.instruments.begin(), data.instruments.end(),
                                    [](const sim::SimRecord &record) { return record.name == "EUR/USD"; })
                           ->fields;
        std::find_if(fields.begin(), fields.end(), [](const auto &field) { return field.first == "bid_adj"; })
            ->second = "0.0002";
        data.priceHistories["EUR/USD"] = {{kOlderBar, kNewerBar}, true, "20240115-10:32:00", 42};
        data.priceHistories["XAU/USD"] = {{kOlderBar}, false, "", 0};
    }

    // Asks for two m1 bars through the session's request factory, so it works only for instruments
    // that factory knows.
    Ref<IZTGResponse> historyOf(const char *instrument)
    {
        const auto requests = Ref<IZTGRequestFactory>::adopt(session->getRequestFactory());
        const auto timeframes = Ref<IZTGTimeframeCollection>::adopt(requests->getTimeFrameCollection());
        const auto m1 = Ref<IZTGTimeframe>::adopt(timeframes->getByID("m1"));
        return answerOf(requests->createMarketDataSnapshotRequest(instrument, m1.get(), 2));
    }
    // Gives an empty Ref when the factory makes no reader, which tests can compare with nullptr.
    Ref<IZTGMarketDataSnapshotResponseReader> readerOf(const Ref<IZTGResponse> &history)
    {
        return Ref<IZTGMarketDataSnapshotResponseReader>::adopt(readers->createMarketDataSnapshotReader(history.get()));
    }
};

TEST_F(PriceHistoryEndToEndTest, BarsReadOldestFirstWithTheInstrumentsAdjustmentWhicheverWayTheyCame)
{
    // The loop at the end expects chart requests on ChartServer, which rests on this mode; a
    // different mode stops the test here, before the less obvious failures.
    ASSERT_EQ(session->getChartSessionMode(), 1);
    for (const bool newestFirst : {true, false}) {
        // Only the sending order changes between the rounds, so the same readings are expected
        // from both texts.
        server->changeData([&](sim::SimData &data) { data.priceHistories["EUR/USD"].newestFirst = newestFirst; });
        const Ref<IZTGResponse> history = historyOf("EUR/USD");
        ASSERT_TRUE(history) << newestFirst;
        EXPECT_EQ(history->getType(), MarketDataSnapshot);
        // rfind with position 0 can match only at the start, so this is a starts-with test. It
        // shows that the raw text came in the intended order before the reader's own order is
        // checked.
        EXPECT_EQ(dynamic_cast<Response &>(*history).getData().rfind(newestFirst ? kNewerBar : kOlderBar, 0), 0u);
        const auto reader = readerOf(history);
        ASSERT_TRUE(reader) << newestFirst;
        ASSERT_EQ(reader->size(), 2) << newestFirst;
        EXPECT_TRUE(reader->isBar());
        EXPECT_LT(reader->getDate(0), reader->getDate(1)) << newestFirst;
        EXPECT_NEAR(reader->getDate(0), 45306.4375, 1e-9);
        EXPECT_DOUBLE_EQ(reader->getBid(0), 1.2 + 0.0002);
        EXPECT_DOUBLE_EQ(reader->getBidClose(1), 1.1 + 0.0002);
        // The ask is lowered where the bid is raised: 2.2 - 0.00001 = 2.19999 against 1.2 + 0.0002
        // = 1.2002.
        EXPECT_DOUBLE_EQ(reader->getAsk(0), 2.2 - 0.00001);
        EXPECT_EQ(reader->getVolume(0), 17);
        EXPECT_EQ(reader->getLastMinuteVolume(), 42);
        // 10:32 is 120 seconds after the older bar's 10:30, about 0.00139 of a day; the tolerance
        // absorbs rounding in the conversion.
        EXPECT_NEAR(reader->getLastMinute(), 45306.4375 + 120.0 / 86400, 1e-9);
    }
    for (const sim::SimLoggedMessage &logged : server->receivedMessages()) {
        if (logged.type == transport::IFixDefs::MSGTYPE_MARKETDATAREQUEST) {
            EXPECT_EQ(logged.serverName, "ChartServer");
        }
    }
}

TEST_F(PriceHistoryEndToEndTest, AHistoryOfAnInstrumentTheTablesDoNotHoldGivesNoReader)
{
    // The request factory refuses an instrument it does not know: the request is made by hand.
    auto message = makeRef<CMarketDataRequest>();
    message->setSubscriptionRequestType(CMarketDataRequest::Snapshot);
    message->addSymbol("XAU/USD");
    message->setTimingInterval(1);
    message->setResponseFormat(transport::IFixDefs::MSGTYPE_ZELQRESPONSE);
    // One id is used for the message field, the message's request id and the FixRequest, and has
    // to stay the same in all three.
    message->setMDReqID("MD-XAU");
    message->assignRequestId("MD-XAU");
    // detach gives the reference away to answerOf, which elsewhere takes the raw pointers returned
    // by the factory's create methods.
    const Ref<IZTGResponse> history = answerOf(makeRef<FixRequest>("MD-XAU", message.get()).detach());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->getType(), MarketDataSnapshot);
    // The server does hold a bar for XAU/USD and the answer has the right type, so the null reader
    // comes from the unknown instrument and not from a failed request.
    EXPECT_EQ(readerOf(history), nullptr);
}

} // namespace
} // namespace ztg
